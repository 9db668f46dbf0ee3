/*
 * Tests two parts of car loading that need neither GL nor a worker thread. ReadCarPoints gets
 * small hand-built models and must turn their triangles into wheel markers and part placements.
 * CheckCarReload compares a car record with the globals that say what slot 0 was loaded and
 * composed with; it answers through PaintDirty when the paint must be composed again and through
 * LoadStage when models or pictures must be loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "content/car_loading.h"
#include "render/car_paint.h"

namespace {

// A points model: mesh g holds one triangle with the given corners.
void AddTriangleMesh(Model& model, const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    ModelTriangle triangle;
    for (int k = 0; k < 3; ++k) {
        const PxVec3& p = k == 0 ? a : (k == 1 ? b : c);
        ModelVertex vertex;
        vertex.Position[0] = p.x;
        vertex.Position[1] = p.y;
        vertex.Position[2] = p.z;
        // The count is read before the push, so it is the index this vertex is about to get: the
        // second mesh added uses 3, 4 and 5.
        triangle.VertexIndices[k] = model.VertexCount();
        model.Vertices.push_back(vertex);
    }
    ModelMesh mesh;
    // Also read before the push below, so the mesh refers to the triangle added right after it.
    mesh.TriangleList.push_back(model.TriangleCount());
    model.Triangles.push_back(triangle);
    model.Meshes.push_back(mesh);
}

TEST(CarPointsTest, MarkerTriangleAndPartPlacementsComeFromTheFirstSevenMeshes)
{
    MilkshapeModel points;
    AddTriangleMesh(points, PxVec3(2.3f, 0.0f, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.45f, 1.4f));
    // Mesh 7 is one more than can be placed: it would belong to entry 10, just past the end of the
    // array.
    for (int g = 1; g <= 7; ++g) {
        const PxVec3 b(float(g), 1.0f, -0.5f);
        // x axis B→A along +x (length 2), y axis B→C leaning forward: not orthogonal to x.
        AddTriangleMesh(points, b + PxVec3(2.0f, 0.0f, 0.0f), b, b + PxVec3(1.0f, 1.0f, 0.0f));
    }
    PxVec3 markers[3];
    Matrix4 placements[10];
    // A marker value, to show that entries below 4 are not written.
    placements[0].At(0, 3) = 42.0f;
    ReadCarPoints(points, markers, placements);

    EXPECT_FLOAT_EQ(markers[1].y - markers[0].y, 0.8f);
    EXPECT_FLOAT_EQ(markers[2].z, 1.4f);
    for (int part = 4; part <= 9; ++part) {
        const Matrix4& m = placements[part];
        // B to C is (1, 1, 0) with length 1.414, so each part of the unit vector is 0.707.
        const float r = 1.0f / std::sqrt(2.0f);
        EXPECT_FLOAT_EQ(m.At(0, 0), 1.0f) << part;     // unit B→A
        EXPECT_FLOAT_EQ(m.At(0, 1), r) << part;        // unit B→C, left as it leans
        EXPECT_FLOAT_EQ(m.At(1, 1), r) << part;
        // The cross product of the two unit axes has length 0.707 only, because they are not at
        // right angles; the 1 shows that it is scaled to unit length.
        EXPECT_FLOAT_EQ(m.At(2, 2), 1.0f) << part;     // unit cross product
        // Entry p takes its origin from corner B of mesh p - 3, and B has the mesh number as x:
        // entry 4 gets 1, entry 9 gets 6.
        EXPECT_FLOAT_EQ(m.At(0, 3), float(part - 3)) << part;
        EXPECT_FLOAT_EQ(m.At(1, 3), 1.0f) << part;
        EXPECT_FLOAT_EQ(m.At(2, 3), -0.5f) << part;
        EXPECT_FLOAT_EQ(m.At(3, 0), 0.0f) << part;
        EXPECT_FLOAT_EQ(m.At(3, 3), 1.0f) << part;
    }
    // Mesh 7 and beyond place nothing; entries 0..3 are not the points model's.
    EXPECT_FLOAT_EQ(placements[0].At(0, 3), 42.0f);
    EXPECT_EQ(placements[3].At(0, 3), 0.0f);
}

TEST(CarPointsTest, MeshesWithoutTrianglesChangeNothing)
{
    MilkshapeModel points;
    // Three empty meshes cover the markers and entries 4 and 5, and also a model with fewer meshes
    // than there are parts.
    points.Meshes.resize(3);
    PxVec3 markers[3] = {PxVec3(1, 2, 3), PxVec3(4, 5, 6), PxVec3(7, 8, 9)};
    Matrix4 placements[10];
    ReadCarPoints(points, markers, placements);
    EXPECT_FLOAT_EQ(markers[1].y, 5.0f);
    // A new matrix starts as identity, so 1 on the diagonal and 0 in the shift mean that nothing
    // was written.
    EXPECT_FLOAT_EQ(placements[4].At(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(placements[4].At(0, 3), 0.0f);
}

// The slot holds exactly what Record was loaded and composed with.
class CarReloadCheckTest : public ::testing::Test {
protected:
    // Copies the record into every global that CheckCarReload compares with, as if it had just
    // been loaded and composed, so an unchanged record must ask for nothing.
    void SetUp() override
    {
        InitCarCatalogue();
        SetupNewCar(3, Record);
        Record.VinylLayers[0].VinylCode = 4012;
        LoadedCarModelIds[0] = 3;
        for (int p = 0; p < kPartSlotCount; ++p)
            LoadedPartValues[0][p] = GetMaskedInt(&Record.PartLevels[p]);
        for (int layer = 0; layer < kVinylLayers; ++layer)
            VinylTextureIds[0][layer] = Record.VinylLayers[layer].VinylCode;
        for (int zone = 0; zone < kPaintZoneCount; ++zone) {
            ComposedZoneMaterial[0][zone] = Record.ZoneMaterial[zone];
            for (int c = 0; c < 3; ++c)
                ComposedZoneColor[0][zone][c] = Record.ZoneColor[zone][c];
        }
        PaintDirty = 0;
        LoadStage = LoadMenuReady;
    }
    // Other tests in the same program share slot 0 and must not find it marked as loaded.
    void TearDown() override
    {
        LoadedCarModelIds[0] = -1;
        for (int p = 0; p < kPartSlotCount; ++p)
            LoadedPartValues[0][p] = -1;
        for (int layer = 0; layer < kVinylLayers; ++layer)
            VinylTextureIds[0][layer] = -1;
    }

    CarRecord Record;
};

TEST_F(CarReloadCheckTest, PaintChangesRecomposeAndBodyChangesReload)
{
    // Not-a-number is unequal even to itself, so the case that puts it on both sides still counts
    // as a colour change and asks for new paint.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Change;
        std::function<void(CarRecord&)> Apply;
        int32_t StageBefore;
        uint8_t PaintDirtyAfter;
        int32_t StageAfter;
    };
    // Colours, materials and tyres only set PaintDirty; the model, wheels and vinyl pictures also
    // move LoadStage to LoadNothing, which starts a reload. In any other stage than LoadMenuReady,
    // or with model -1, nothing changes, even if a colour differs.
    const Case cases[] = {
        {"nothing", [](CarRecord&) {}, LoadMenuReady, 0, LoadMenuReady},
        {"a zone colour", [](CarRecord& r) { r.ZoneColor[2][1] += 0.25f; }, LoadMenuReady, 1, LoadMenuReady},
        {"a zone material", [](CarRecord& r) { r.ZoneMaterial[3] += 0.125f; }, LoadMenuReady, 1, LoadMenuReady},
        {"a colour that is not a number", [nan](CarRecord& r) { r.ZoneColor[0][0] = nan; ComposedZoneColor[0][0][0] = nan; },
         LoadMenuReady, 1, LoadMenuReady},
        {"the tyres", [](CarRecord& r) { SetMaskedInt(&r.PartLevels[Tires], 5); }, LoadMenuReady, 1, LoadMenuReady},
        {"a vinyl picture", [](CarRecord& r) { r.VinylLayers[9].VinylCode = 3007; }, LoadMenuReady, 1, LoadNothing},
        {"the model", [](CarRecord& r) { SetMaskedInt(&r.ModelId, 4); }, LoadMenuReady, 1, LoadNothing},
        {"the front wheels", [](CarRecord& r) { SetMaskedInt(&r.PartLevels[0], 11); }, LoadMenuReady, 1, LoadNothing},
        {"the rear wheels", [](CarRecord& r) { SetMaskedInt(&r.PartLevels[1], 12); }, LoadMenuReady, 1, LoadNothing},
        {"the model while a reload runs", [](CarRecord& r) { SetMaskedInt(&r.ModelId, 4); }, LoadNothing, 0, LoadNothing},
        {"the model while a race loads", [](CarRecord& r) { SetMaskedInt(&r.ModelId, 4); }, LoadRaceRequested, 0,
         LoadRaceRequested},
        {"an empty garage place", [](CarRecord& r) { SetMaskedInt(&r.ModelId, -1); r.ZoneColor[0][0] = 0.9f; },
         LoadMenuReady, 0, LoadMenuReady},
    };
    for (const Case& c : cases) {
        // Run again for each case, because a case leaves the flag and stage changed, and one also
        // alters the composed colour.
        SetUp();
        CarRecord changed = Record;
        c.Apply(changed);
        // Must follow SetUp, which puts the stage back to LoadMenuReady.
        LoadStage = c.StageBefore;
        CheckCarReload(0, changed);
        EXPECT_EQ(PaintDirty.load(), c.PaintDirtyAfter) << c.Change;
        EXPECT_EQ(LoadStage.load(), c.StageAfter) << c.Change;
    }
}

}  // namespace
