// Builds a section of the debug viewer through the module state's object
// generator: the one code path of every class's CreateDump. Every step
// answers false when the generator or an interface is missing, and Detach
// then hands out null.
#pragma once

#include <string>
#include <vector>

#include "talvane.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class DumpSection {
 public:
  struct Xyz {
    double x, y, z;
  };

  // A new section of the type (8 point set, 9 line strip) from the module
  // state's generator.
  explicit DumpSection(EObjectType type);
  ~DumpSection();
  DumpSection(const DumpSection&) = delete;
  DumpSection& operator=(const DumpSection&) = delete;

  bool IsValid() const { return m_pSection != nullptr; }
  ISection* GetSection() const { return m_pSection; }

  // Sizes the point table (its IArray2 count) and writes the rows.
  bool SetPoints(const std::vector<Xyz>& points);
  bool SetPointSize(double size);
  // Colour row `row` of the section's colour table.
  bool SetColorRow(int row, double red, double green, double blue);
  bool SetColorPerVertex(bool perVertex);
  // The material colour of a component (0 to 3).
  bool SetMaterialColor(int component, double red, double green, double blue);
  // Appends integer point indices to the line strip's index list.
  bool AppendIndices(const std::vector<int>& indices);
  bool SetName(const std::string& name);
  // Adds another section as a child.
  bool AddChild(ISection* child);

  // The section with its one reference, for the caller; null when invalid.
  ISection* Detach();

 private:
  ISection* m_pSection = nullptr;
};

// The dump of a point (x, y): a point-set section holding it, point size 4,
// first colour red, named "Point2D %#8x" after the owner's address; null when
// the generator or an interface is missing.
ISection* CreatePointDump(double x, double y, const void* owner);

// Names a section as dumps do (DumpSectionName: the class text and the
// object's address); false for null or a refused name.
bool NameDump(ISection* section, const char* className, const void* object);

// Shows a section that a CreateDump made in the debugger, with the object's
// address as identifier and the class's display option, then releases it;
// nothing for null.
void ShowDump(ISection* section, const void* object, LONG option);

OVO_NAMESPACE_END
