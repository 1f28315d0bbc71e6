/*
 * Checks which materials a MeshRenderer draws with, who keeps them alive, and how its bounds
 * follow the transforms above it. Objects start with a shared material; calling Materials() gives
 * a renderer its own copies, while DrawMaterials() only reports what is in use. The bounds tests
 * compare boxes worked out by hand with the computed ones, for single renderers and for whole
 * trees. The last test covers what the primitive helpers put on the objects they create.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderBounds.h"
#include "support/SceneTestContext.h"

using engine::Bounds;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vec3;

namespace {

constexpr Color RED{1, 0, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

// Allows 1e-4 for float rounding in the rotations; what names the failing case in the message.
void ExpectBoundsNear(const Bounds& actual, const Bounds& expected, const std::string& what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.min[axis], expected.min[axis], 1e-4f) << what << " min " << axis;
        EXPECT_NEAR(actual.max[axis], expected.max[axis], 1e-4f) << what << " max " << axis;
    }
}

class MeshRendererTest : public testsupport::SceneTestContext {
protected:
    // The engine owns the object, so the returned pointer is good only until that object or the
    // component is destroyed.
    MeshRenderer* MakeRenderer(std::shared_ptr<Material> material, std::string name = "Box") {
        GameObject* go = engine::CreateCube(E(), std::move(name), nullptr, std::move(material));
        return go->Get<MeshRenderer>();
    }
    // A new fixture is built for each test, so a colour changed in one test cannot leak into
    // another.
    std::shared_ptr<Material> red = Material::Make("Red", RED);
};

TEST_F(MeshRendererTest, FirstMaterialsCallMakesOwnCopiesThatLeaveTheSharedOneAlone) {
    MeshRenderer* renderer = MakeRenderer(red);
    EXPECT_FALSE(renderer->HasOwnMaterials());
    // Asking what is drawn must not make copies; only Materials() does that.
    EXPECT_EQ(renderer->DrawMaterials().at(0), red);

    const auto& own = renderer->Materials();
    ASSERT_EQ(own.size(), 1u);
    // Holds the copy itself, so later checks can tell whether Materials() still returns the same
    // one.
    std::shared_ptr<Material> copy = own[0];
    EXPECT_NE(copy, red);
    EXPECT_TRUE(renderer->HasOwnMaterials());
    EXPECT_EQ(copy->GetColor(Material::BASE_COLOR), RED);

    copy->SetColor(Material::BASE_COLOR, BLUE);
    EXPECT_EQ(red->GetColor(Material::BASE_COLOR), RED);
    EXPECT_EQ(renderer->Materials().at(0), copy) << "copies are made once and kept";
    EXPECT_EQ(renderer->DrawMaterials().at(0), copy);

    // Drops the copies and goes back to the shared material, with its colour untouched by the
    // change to blue.
    renderer->ReleaseOwnMaterials();
    EXPECT_EQ(renderer->DrawMaterials().at(0), red);
}

TEST_F(MeshRendererTest, OwnCopiesDoNotOutliveTheirRenderer) {
    struct Case {
        const char* what;
        void (*destroy)(engine::Engine&, MeshRenderer&);
    };
    // Three ways for a renderer to go: with its object, alone, or along with its parent. The
    // lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"object", [](engine::Engine& e, MeshRenderer& r) { e.Destroy(&r.Owner()); }},
        {"component", [](engine::Engine& e, MeshRenderer& r) { e.Destroy(&r); }},
        {"parent",
         [](engine::Engine& e, MeshRenderer& r) { e.Destroy(&r.Xform().Parent()->Owner()); }},
    };
    for (const Case& c : cases) {
        GameObject* parent = E().CreateObject("Parent");
        engine::Ref<GameObject> parentRef = parent;
        GameObject* go = engine::CreateCube(E(), "Box", &parent->transform, red);
        auto* renderer = go->Get<MeshRenderer>();
        // A weak pointer watches the copy without keeping it alive; a shared one here would make
        // the expiry check fail.
        std::weak_ptr<Material> copy = renderer->Materials().at(0);
        Step();
        EXPECT_FALSE(copy.expired()) << c.what;

        c.destroy(E(), *renderer);
        // The copy is checked only after a step has followed the destroy call.
        Step();
        EXPECT_TRUE(copy.expired()) << c.what;
        EXPECT_EQ(red->GetColor(Material::BASE_COLOR), RED);
        // In the parent case the object is already gone and the Ref tests false; in the other two
        // it is still there and is cleared away before the next round.
        if (parentRef) E().Destroy(parentRef.Get());
        Step();
    }
}

TEST_F(MeshRendererTest, InstancesShareTheTemplateMaterialsUntilAskedForOwnCopies) {
    GameObject* root = E().assets.CreateTemplate("Crate");
    GameObject* body = engine::CreateCube(E(), "Body", &root->transform, red);

    GameObject* first = E().Instantiate(*root);
    GameObject* second = E().Instantiate(*root);
    auto* a = first->GetInChildren<MeshRenderer>();
    auto* b = second->GetInChildren<MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->HasOwnMaterials());
    EXPECT_EQ(a->sharedMaterials.at(0), red);
    // The instance points at the very mesh of the template, not at a duplicate.
    EXPECT_EQ(a->mesh, body->Get<MeshRenderer>()->mesh);

    // Only the first instance gets a copy to paint blue, so the second must still draw the
    // template's red.
    a->Materials().at(0)->SetColor(Material::BASE_COLOR, BLUE);
    EXPECT_EQ(b->DrawMaterials().at(0)->GetColor(Material::BASE_COLOR), RED);

    // A copy of a renderer that already has own copies starts without any.
    GameObject* third = E().Instantiate(*first);
    // The blue copy stays behind with the first instance; the new one starts again from the shared
    // red.
    auto* c = third->GetInChildren<MeshRenderer>();
    EXPECT_FALSE(c->HasOwnMaterials());
    EXPECT_EQ(c->DrawMaterials().at(0), red);
}

TEST_F(MeshRendererTest, WorldBoundsFollowTheWholeTransformChain) {
    // Half the diagonal of a unit square is 0.707, and the parent's scale of 2 makes it 1.414.
    // That is how far the cube turned by 45 degrees reaches along x and z in the second case.
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* what;
        Vec3 parentPosition, parentEuler, parentScale;
        Vec3 localPosition, localEuler, localScale;
        Bounds expected;
    };
    // Each expected box comes from the unit cube. In the rolled case the length of 3 along x ends
    // up along y, giving -1.5 to 1.5. In the last case the parent's quarter turn carries the child
    // from z = 4 to x = 4, and its depth of 2 then spans x from 3 to 5.
    const Case cases[] = {
        {"moved",
         {},
         {},
         {1, 1, 1},
         {3, 0, -2},
         {},
         {1, 1, 1},
         {{2.5f, -0.5f, -2.5f}, {3.5f, 0.5f, -1.5f}}},
        {"scaled and turned in a scaled parent",
         {10, 0, 0},
         {},
         {2, 2, 2},
         {0, 1, 0},
         {0, 45, 0},
         {1, 1, 1},
         {{10 - r2, 1, -r2}, {10 + r2, 3, r2}}},
        {"stretched then rolled",
         {},
         {},
         {1, 1, 1},
         {},
         {0, 0, 90},
         {3, 1, 1},
         {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
        {"turned parent carries the child round",
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {0, 0, 4},
         {},
         {1, 1, 2},
         {{3, -0.5f, -0.5f}, {5, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        GameObject* parent = E().CreateObject("Parent");
        parent->transform.SetLocalPosition(c.parentPosition);
        parent->transform.SetLocalEuler(c.parentEuler);
        parent->transform.SetLocalScale(c.parentScale);
        GameObject* go = engine::CreateCube(E(), "Box", &parent->transform);
        go->transform.SetLocalPosition(c.localPosition);
        go->transform.SetLocalEuler(c.localEuler);
        go->transform.SetLocalScale(c.localScale);
        // Read with no step after the transforms were set, so the bounds must come from their
        // current values.
        ExpectBoundsNear(go->Get<MeshRenderer>()->WorldBounds(), c.expected, c.what);
    }
}

TEST_F(MeshRendererTest, TemplateBoundsUnitesTheRenderersOfATree) {
    GameObject* root = E().assets.CreateTemplate("Segment");
    GameObject* floor = engine::CreateCube(E(), "Floor", &root->transform);
    floor->transform.SetLocalPosition({-2, 0, 0});
    GameObject* post = E().CreateObject("Post", &root->transform);
    post->transform.SetLocalPosition({3, 0, 0});
    GameObject* pillar =
        engine::CreatePrimitive(E(), engine::PrimitiveShape::Cylinder, "Pillar", &post->transform);
    pillar->transform.SetLocalScale({1, 2, 1});
    GameObject* hidden = engine::CreateCube(E(), "Hidden", &root->transform);
    hidden->transform.SetLocalPosition({50, 0, 0});
    // An inactive object must not count; at x = 50 it would stretch the box far beyond what is
    // expected.
    hidden->SetActive(false);

    // The floor at x = -2 gives the left edge -2.5 and the pillar under the post at 3 the right
    // edge 3.5. The cylinder is 2 high and scaled by 2, so y runs from -2 to 2.
    const Bounds expected{{-2.5f, -2, -0.5f}, {3.5f, 2, 0.5f}};
    ExpectBoundsNear(engine::TemplateBounds(*root), expected, "template");

    GameObject* placed = E().Instantiate(*root, {0, 0, 100}, engine::Quat::Identity());
    // The bounds are in world space, so placing a copy at z = 100 shifts both corners by that
    // much.
    ExpectBoundsNear(engine::TemplateBounds(*placed),
                     {expected.min + Vec3{0, 0, 100}, expected.max + Vec3{0, 0, 100}}, "copy");

    GameObject* empty = E().assets.CreateTemplate("Empty");
    empty->transform.SetLocalPosition({5, 1, 0});
    E().CreateObject("Marker", &empty->transform);
    // With no renderer in the tree, the result is a box of no size at the root's position, not at
    // the origin.
    EXPECT_EQ(engine::TemplateBounds(*empty), (Bounds{{5, 1, 0}, {5, 1, 0}}));
}

TEST_F(MeshRendererTest, PrimitivesCarryTheirShapeMaterialAndParent) {
    GameObject* parent = E().CreateObject("Parent");
    GameObject* ball = engine::CreatePrimitive(E(), engine::PrimitiveShape::Sphere, "Ball",
                                               &parent->transform, red);
    EXPECT_EQ(ball->Name(), "Ball");
    EXPECT_EQ(ball->transform.Parent(), &parent->transform);
    auto* renderer = ball->Get<MeshRenderer>();
    ASSERT_TRUE(renderer);
    // Compares pointers: primitives share the built-in mesh.
    EXPECT_EQ(renderer->mesh, engine::Mesh::Sphere());
    EXPECT_EQ(renderer->sharedMaterials, (std::vector<std::shared_ptr<Material>>{red}));

    // The general helper adds no box collider to the sphere, whereas CreateCube below gives its
    // cube a solid one that matches the unit mesh.
    EXPECT_EQ(ball->Get<engine::BoxCollider>(), nullptr);

    GameObject* plain = engine::CreateCube(E(), "Plain");
    EXPECT_EQ(plain->Get<MeshRenderer>()->mesh, engine::Mesh::Cube());
    // Leaving out the material gives an empty list, not a list holding a null entry.
    EXPECT_TRUE(plain->Get<MeshRenderer>()->sharedMaterials.empty());
    auto* box = plain->Get<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3::One());
    EXPECT_EQ(box->center, Vec3::Zero());
}

}  // namespace
