// make_sample_model <file.step>
//
// Writes the control sample's model through Open CASCADE: a 40 x 30 x 20
// box with a cylinder of radius 8 and height 25 fused on the middle of its
// top face, as one STEP solid. Run at build time.
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>

#include <cstdio>

#include "support/TestShapes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_model <file.step>\n");
    return 2;
  }
  STEPControl_Writer writer;
  if (writer.Transfer(testshapes::BoxWithCylinder(), STEPControl_AsIs) != IFSelect_RetDone ||
      writer.Write(argv[1]) != IFSelect_RetDone) {
    std::fprintf(stderr, "make_sample_model: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
