// Run-time classes: registration, lookup by name, creation and derivation.
#include <gtest/gtest.h>

#include <memory>

#include "platform/afx.h"

namespace afx_object_test {
class Animal : public CObject {
  DECLARE_DYNCREATE(Animal)
 public:
  int legs = 4;
};
class Bird : public Animal {
  DECLARE_DYNCREATE(Bird)
};
// Declared with DYNAMIC and not DYNCREATE, so it can be identified at run time but not created
// through its run-time class.
class Stone : public CObject {
  DECLARE_DYNAMIC(Stone)
};
// The second argument links a class to its base. IsKindOf follows these links, from Bird to Animal
// to CObject, so a wrong base here would break the chain.
IMPLEMENT_DYNCREATE(Animal, CObject)
IMPLEMENT_DYNCREATE(Bird, Animal)
IMPLEMENT_DYNAMIC(Stone, CObject)
}  // namespace afx_object_test
using namespace afx_object_test;

TEST(RuntimeClass, KindOfFollowsTheBaseChain) {
  Bird b;
  EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(Bird)));
  EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(Animal)));
  EXPECT_TRUE(b.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(Stone)));
  EXPECT_FALSE(b.IsKindOf(nullptr));
  Animal a;
  EXPECT_FALSE(a.IsKindOf(RUNTIME_CLASS(Bird)));
  EXPECT_STREQ(b.GetRuntimeClass()->m_lpszClassName, "Bird");
}

TEST(RuntimeClass, DynamicCreationAndRegistry) {
  // The caller owns the new object, hence the unique_ptr.
  std::unique_ptr<CObject> o(RUNTIME_CLASS(Bird)->CreateObject());
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(Bird)));
  EXPECT_EQ(RUNTIME_CLASS(Stone)->CreateObject(), nullptr);  // not creatable
  EXPECT_FALSE(RUNTIME_CLASS(Stone)->IsSerial());

  // Filling in the structure doesn't register it, so the name is unknown until the block below.
  static CRuntimeClass temp = {"TempRegistered", sizeof(Animal), 3, nullptr, RUNTIME_CLASS(CObject), nullptr};
  EXPECT_EQ(CRuntimeClass::FromName("TempRegistered"), nullptr);
  {
    // Registers the class for the lifetime of init and takes it out again at the end of the block.
    // The repeated Register must not leave a second entry behind.
    AFX_CLASSINIT init(&temp);
    CRuntimeClass::Register(&temp);  // twice is harmless
    EXPECT_EQ(CRuntimeClass::FromName("TempRegistered"), &temp);
  }
  EXPECT_EQ(CRuntimeClass::FromName("TempRegistered"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClass, SchemaNumberAndVersionableFlag) {
  // The flag shares a field with the number, so GetSchemaNumber has to mask it out to give 19.
  CRuntimeClass c = {"X", 1, VERSIONABLE_SCHEMA | 19, nullptr, nullptr, nullptr};
  EXPECT_TRUE(c.IsSerial());
  EXPECT_TRUE(c.IsVersionable());
  EXPECT_EQ(c.GetSchemaNumber(), 19u);
}
