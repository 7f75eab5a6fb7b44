// The model's stored form: round trips, and truncated, corrupt or foreign
// blobs that leave the model as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestShapes.h"
#include "tulgme64/Model.h"

namespace {
using namespace Ovo;

// A model of every kind of content: a solid with a local frame and a mesh
// child, a hidden selected entity without geometry, and a view point.
void Fill(Model& m) {
  // The corruption table below relies on this entity being added first and on its name having four
  // letters; another length would shift the offsets that follow the name.
  auto* body = new Entity("body", new BRepGeometry(testshapes::BoxWithCylinder(1e3, -2e3, 5)));
  body->SetFrame(Frame(SMat(1, 2, 3), SMat(0, 1, 0), SMat(0, 0, 1)));
  body->SetId(17);
  auto* mesh = new MeshGeometry;
  Vertex* v[3] = {new Vertex(0, 0, 0), new Vertex(1, 0, 0), new Vertex(0, 1, 0.5)};
  for (Vertex* p : v) mesh->GetMesh()->AddVertex(p, true);
  mesh->GetMesh()->AddTriangle(v[0], v[1], v[2]);
  body->AddChild(new Entity("skin", mesh));
  m.AddEntity(body);
  auto* marker = new Entity("marker");
  // Visible and selected get opposite values, so a reader that swapped the two flags would be
  // noticed.
  marker->SetVisible(false);
  marker->SetSelected(true);
  m.AddEntity(marker);
  Frame eye;
  eye.SetOrigin(SMat(0, 0, 50));
  // Looking down from z = 50 with Y upwards is the standard top view, which the round trip checks
  // again through GetStdOrientation.
  eye.LookAt(SMat(0, 0, 0), SMat(0, 1, 0));
  m.AddViewPoint("top", eye);
  m.SetSurfaceType(BaseModel::eSurfaceWireframe);
  m.SetDrawAxis(true);
}

// The objects a model holds, by identity, for "left as it was".
struct Snapshot {
  // Addresses are compared, not contents, so an entity exchanged for an equal one also counts as a
  // change. Entities come first, then view points.
  std::vector<const void*> objects;
  int surface = 0;
  bool axis = false;
  explicit Snapshot(const Model& m) : surface(m.GetSurfaceType()), axis(m.GetDrawAxis()) {
    for (int i = 0; i < m.GetEntityCount(); ++i) objects.push_back(m.GetEntity(i));
    for (int i = 0; i < m.GetViewPointCount(); ++i) objects.push_back(m.GetViewPoint(i));
  }
  bool operator==(const Snapshot& o) const { return objects == o.objects && surface == o.surface && axis == o.axis; }
};

TEST(ModelPersist, RoundTripKeepsEntitiesFramesShapesMeshesAndViewPoints) {
  Model m;
  Fill(m);
  VynBlob blob;
  // The second argument chooses the direction, true to store and false to load; the third is the
  // version of the stored form.
  ASSERT_TRUE(m.Persist(blob, true, 14));
  ASSERT_GT(blob.GetSize(), 100u);
  EXPECT_EQ(std::memcmp(blob.GetData(), "OVMX", 4), 0);

  Model back;
  ASSERT_TRUE(back.Persist(blob, false, 14));
  ASSERT_EQ(back.GetEntityCount(), 2);
  ASSERT_EQ(back.GetViewPointCount(), 1);
  EXPECT_EQ(back.GetSurfaceType(), BaseModel::eSurfaceWireframe);
  EXPECT_TRUE(back.GetDrawAxis());
  // Fill sets the axis flag but not this one, so the two must be stored apart from each other.
  EXPECT_FALSE(back.GetLocalFrames());
  const Entity* body = back.GetEntity(0);
  EXPECT_EQ(body->GetName(), "body");
  EXPECT_EQ(body->GetId(), 17);
  // Tolerance 0 demands that the frame's numbers come back exactly.
  EXPECT_TRUE(body->GetFrame().IsEqual(m.GetEntity(0)->GetFrame(), 0));
  const auto* shape = dynamic_cast<const BRepGeometry*>(body->GetGeometry());
  ASSERT_NE(shape, nullptr);
  const TopoDS_Shape original = testshapes::BoxWithCylinder(1e3, -2e3, 5);
  EXPECT_EQ(testshapes::FaceCount(shape->GetShape()), testshapes::FaceCount(original));
  // The tolerance is relative to the volume, so the check doesn't depend on the size of the test
  // shape.
  EXPECT_NEAR(testshapes::Volume(shape->GetShape()), testshapes::Volume(original), 1e-9 * testshapes::Volume(original));
  ASSERT_EQ(body->GetChildCount(), 1);
  const auto* mesh = dynamic_cast<const MeshGeometry*>(body->GetChild(0)->GetGeometry());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetMesh()->GetElementCount(), 1);
  EXPECT_EQ(mesh->GetMesh()->GetTriangle(0)->GetVertex(2)->GetPosition(), SMat(0, 1, 0.5));
  // A loaded child must point to the model that was read into, not to the one that was stored.
  EXPECT_EQ(body->GetChild(0)->GetModel(), &back);
  const Entity* marker = back.GetEntity(1);
  EXPECT_FALSE(marker->IsVisible());
  EXPECT_TRUE(marker->IsSelected());
  EXPECT_EQ(marker->GetGeometry(), nullptr);
  EXPECT_EQ(back.GetViewPoint(0)->GetFrame().GetStdOrientation(), Frame::eStdTop);

  // Storing is deterministic: the same model gives the same bytes.
  VynBlob again;
  ASSERT_TRUE(m.Persist(again, true, 14));
  EXPECT_TRUE(again.Bytes() == blob.Bytes());
}

TEST(ModelPersist, EveryTruncationAnswersFalseAndLeavesTheModelAsItWas) {
  Model source;
  Fill(source);
  VynBlob blob;
  ASSERT_TRUE(source.Persist(blob, true, 14));
  Model target;
  target.AddEntity(new Entity("kept"));
  const Snapshot before(target);
  // Covers each prefix from the empty blob to one byte short, including cuts in the middle of a
  // field. One target serves all cuts, so anything a failed load left behind would show up at
  // once.
  for (std::size_t n = 0; n < blob.GetSize(); ++n) {
    VynBlob cut(blob.GetData(), n);
    ASSERT_FALSE(target.Persist(cut, false, 14)) << "cut at " << n;
    ASSERT_TRUE(Snapshot(target) == before) << "cut at " << n;
  }
  // And a blob with a byte too many.
  VynBlob longer = blob;
  // The stored form must be used up to its last byte; data left over makes the blob invalid.
  longer.Bytes().push_back(0);
  EXPECT_FALSE(target.Persist(longer, false, 14));
  EXPECT_TRUE(Snapshot(target) == before);
}

struct BadBlob {
  const char* name;
  std::size_t offset;  // where the stored bytes are overwritten
  std::vector<unsigned char> bytes;
};

// GoogleTest finds this function by its name and prints the case's title in place of a dump of the
// struct.
void PrintTo(const BadBlob& b, std::ostream* os) { *os << b.name; }

class ModelPersistCorrupt : public ::testing::TestWithParam<BadBlob> {};

TEST_P(ModelPersistCorrupt, AnswersFalseAndLeavesTheModelAsItWas) {
  Model source;
  Fill(source);
  VynBlob blob;
  ASSERT_TRUE(source.Persist(blob, true, 14));
  const BadBlob& b = GetParam();
  // Stops the test if a table entry lies outside the stored form, before memcpy could write past
  // the buffer.
  ASSERT_LE(b.offset + b.bytes.size(), blob.GetSize());
  // Overwrites in place, so the blob keeps its length and only the patched field is wrong. The x
  // axis at 64 follows the three doubles of the origin (40 + 24), and the shape text at 121
  // follows the eight-byte payload length (113 + 8).
  std::memcpy(blob.Bytes().data() + b.offset, b.bytes.data(), b.bytes.size());
  Model target;
  target.AddEntity(new Entity("kept"));
  const Snapshot before(target);
  EXPECT_FALSE(target.Persist(blob, false, 14));
  EXPECT_TRUE(Snapshot(target) == before);
}

// Offsets in the stored form: magic 0, version 4, surface 8, flags 12,
// entity count 16, view-point count 20, first entity's name length 24, its
// name 28 ("body"), flags 32, id 36, frame 40 (x axis from 64), geometry
// kind 112, payload length 113.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelPersistCorrupt,
    ::testing::Values(BadBlob{"foreign magic", 0, {'I', 'S', 'O', '-'}},
                      BadBlob{"version 13", 4, {13, 0, 0, 0}},
                      BadBlob{"surface type 2", 8, {2, 0, 0, 0}},
                      BadBlob{"entity count beyond the bytes", 16, {0xFF, 0xFF, 0xFF, 0x7F}},
                      BadBlob{"one entity more than stored", 16, {3, 0, 0, 0}},
                      BadBlob{"name longer than the blob", 24, {0xFF, 0xFF, 0xFF, 0xFF}},
                      BadBlob{"null x axis", 64, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      BadBlob{"unknown geometry kind", 112, {7}},
                      BadBlob{"payload length beyond the bytes", 113, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                      BadBlob{"shape text that is not a shape", 121, {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}}),
    [](const ::testing::TestParamInfo<BadBlob>& i) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "version 13"
      // becomes "version_13". The titles must still differ from each other after this.
      std::string n = i.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A chain of entities, each the only child of the one before.
void FillChain(Model& m, int levels) {
  // This entity is level 0, so the chain has levels + 1 entities: 2 levels give "level 0", "level
  // 1" and "level 2".
  auto* top = new Entity("level 0");
  m.AddEntity(top);
  Entity* last = top;
  for (int i = 1; i <= levels; ++i) {
    auto* next = new Entity("level " + std::to_string(i));
    last->AddChild(next);
    last = next;
  }
}

TEST(ModelPersist, NestingIsBoundedTheSameWayBothWays) {
  Model deepest;
  // The deepest chain allowed has kMaxDepth levels below its top entity, which makes kMaxDepth + 1
  // entities in all. One level more is refused when storing, so no blob is written that loading
  // would reject.
  FillChain(deepest, Model::kMaxDepth);
  VynBlob blob;
  ASSERT_TRUE(deepest.Persist(blob, true, 14));
  Model back;
  ASSERT_TRUE(back.Persist(blob, false, 14));
  EXPECT_EQ(back.GetTotalCount(), Model::kMaxDepth + 1);
  Model tooDeep;
  FillChain(tooDeep, Model::kMaxDepth + 1);
  // Starts from a valid blob, so a refused store that cleared or partly overwrote it would be
  // seen.
  VynBlob kept = blob;
  EXPECT_FALSE(tooDeep.Persist(kept, true, 14));
  EXPECT_TRUE(kept.Bytes() == blob.Bytes());
}

TEST(ModelPersist, ABlobOfAnotherKindOrVersionIsRefused) {
  Model m;
  m.AddEntity(new Entity("kept"));
  const Snapshot before(m);
  const std::string step = "ISO-10303-21;\nHEADER;\nENDSEC;\n";
  VynBlob text(step.data(), step.size());
  EXPECT_FALSE(m.Persist(text, false, 14));
  VynBlob empty;
  EXPECT_FALSE(m.Persist(empty, false, 14));
  VynBlob stored;
  // The version is checked when storing too, and a refusal writes nothing.
  EXPECT_FALSE(m.Persist(stored, true, 13));
  EXPECT_TRUE(stored.IsEmpty());
  ASSERT_TRUE(m.Persist(stored, true, 14));
  // The bytes are a good version 14 blob; it is the version asked for that makes the load fail.
  EXPECT_FALSE(m.Persist(stored, false, 15));
  EXPECT_TRUE(Snapshot(m) == before);
}

}  // namespace
