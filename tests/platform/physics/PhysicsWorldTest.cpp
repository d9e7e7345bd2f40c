/*
 * Steps small scenes through whole engine frames and checks bodies, contacts and queries against
 * figures that follow from the sizes and positions in the set-up. Scenes are built in a lambda
 * that hands object pointers out to the test; PhysicsScene then runs one empty frame to wake the
 * objects, so the test starts before the first fixed step. Motion is driven through Rigidbody or
 * by moving a transform, contacts are read from ContactProbe counters and the world's contact
 * event, and queries go straight to the world. The pointers belong to the scene and must not
 * outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/physics/BoxListCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/SphereCollider.h"

namespace gh::test {
namespace {

// Makes a one metre cube with its origin at the centre, so at rest on the ground, whose top is at
// y = 0, it stands at y = 0.5.
Object& MakeBox(Scene& s, const char* name, glm::vec3 position, float mass = 1.f,
                bool kinematic = false) {
  Object& box = s.CreateObject(name);
  box.GetTransform().SetPosition(position);
  box.AddComponent<BoxCollider>(glm::vec3(1.f));
  box.AddComponent<Rigidbody>(RigidbodySettings{.mass = mass, .isKinematic = kinematic});
  return box;
}

TEST(PhysicsBodies, ShapesFallAndRestOnGround) {
  Object* box = nullptr;
  Object* ball = nullptr;
  Object* capsule = nullptr;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s);
    box = &MakeBox(s, "Box", {0.f, 3.f, 0.f});
    ball = &s.CreateObject("Ball");
    ball->GetTransform().SetPosition({4.f, 3.f, 0.f});
    // The scale doubles the collider's radius of 0.5, so the ball's centre must come to rest at y
    // = 1.
    ball->GetTransform().SetLocalScale(glm::vec3(2.f));
    ball->AddComponent<SphereCollider>(0.5f);
    ball->AddComponent<Rigidbody>();
    capsule = &s.CreateObject("Capsule");
    capsule->GetTransform().SetPosition({-4.f, 3.f, 0.f});
    capsule->AddComponent<CapsuleCollider>(0.5f, 2.f, CapsuleCollider::Axis::Y);
    // A capsule standing on its round end can tip over. The drag damps its spin so that it is
    // still upright when measured: half its full height of 2 puts the centre at y = 1, while lying
    // down would give 0.5.
    capsule->AddComponent<Rigidbody>(RigidbodySettings{.angularDrag = 1.f});
  });
  scene.Run(0.5);
  EXPECT_LT(box->GetTransform().Position().y, 3.f);
  scene.Run(3.0);
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.03f);  // scaled radius 1
  EXPECT_NEAR(capsule->GetTransform().Position().y, 1.0f, 0.03f);
  EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->Velocity()), 0.05f);
}

TEST(PhysicsBodies, TeleportAndForcesAndBadInput) {
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    box = &MakeBox(s, "Box", {0.f, 10.f, 0.f});
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
  });
  Rigidbody& rb = *box->GetComponent<Rigidbody>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These three calls must leave the body as it was. Had a NaN got into its state, the checks
  // below would fail, because no comparison with NaN holds.
  rb.AddForce({nan, 0.f, 0.f});
  rb.SetVelocity({0.f, nan, 0.f});
  rb.MovePosition({nan, nan, nan});
  // VelocityChange adds to the velocity whatever the mass, so one second at 2 m/s must bring the
  // box to x = 2.
  rb.AddForce({2.f, 0.f, 0.f}, ForceMode::VelocityChange);
  scene.Run(1.0);
  EXPECT_NEAR(rb.Velocity().x, 2.f, 1e-3f);
  EXPECT_NEAR(box->GetTransform().Position().x, 2.f, 0.05f);
  EXPECT_NEAR(box->GetTransform().Position().y, 10.f, 1e-4f);

  // Moving the object's transform teleports the body and keeps its velocity.
  box->GetTransform().SetPosition({0.f, 20.f, 0.f});
  // The move put x back to 0, so half a second at the kept 2 m/s gives x = 1. With the velocity
  // lost it would read 0.
  scene.Run(0.5);
  EXPECT_NEAR(box->GetTransform().Position().y, 20.f, 1e-4f);
  EXPECT_NEAR(box->GetTransform().Position().x, 1.f, 0.05f);
}

TEST(PhysicsBodies, KinematicBodyFollowsMovePositionAndPushes) {
  Object* pusher = nullptr;
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s);
    pusher = &MakeBox(s, "Pusher", {-3.f, 0.5f, 0.f}, 1.f, true);
    box = &MakeBox(s, "Box", {0.f, 0.5f, 0.f});
  });
  Rigidbody& kinematic = *pusher->GetComponent<Rigidbody>();
  for (int i = 1; i <= 100; ++i) {
    // Moves 0.04 m a frame, 4 m in all, from x = -3 to x = 1. The faces start 2 m apart, so the
    // pusher reaches the box about halfway through the loop.
    kinematic.MovePosition({-3.f + 0.04f * i, 0.5f, 0.f});
    scene.engine.Frame(0.02);
  }
  EXPECT_NEAR(pusher->GetTransform().Position().x, 1.f, 1e-3f);
  // The pusher's front face ends at x = 1.5, so the centre of a box that was pushed and not passed
  // through lies beyond that.
  EXPECT_GT(box->GetTransform().Position().x, 1.5f);  // pushed ahead of it
}

// Far from every moving body a kinematic one is spared the broadphase's work: it must still
// be found by queries where it is, read the velocity of its motion, and push what it reaches.
TEST(PhysicsBodies, AKinematicBodyFarFromEverythingIsStillFoundMovesAndPushes) {
  Object* traveller = nullptr;
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s);
    traveller = &MakeBox(s, "Traveller", {-40.f, 0.5f, 0.f}, 1.f, true);
    box = &MakeBox(s, "Box", {0.f, 0.5f, 0.f});
    box->AddComponent<ContactProbe>();
  });
  Rigidbody& kinematic = *traveller->GetComponent<Rigidbody>();
  PhysicsWorld& world = scene.World();
  float x = -40.f, yaw = 0.f;
  // Sets a new target for position and rotation before each frame; a kinematic body gets its
  // velocity from these moves and not from forces.
  auto step = [&](float turnRate) {
    x += 0.2f;  // 10 m/s at 0.02 s a step
    yaw += turnRate * 0.02f;
    kinematic.MovePosition({x, 0.5f, 0.f});
    kinematic.MoveRotation(glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)));
    scene.engine.Frame(0.02);
  };
  for (int i = 0; i < 50; ++i) step(1.f);  // 30 m from the box: far from all that moves
  // Fifty steps have brought it to x = -30. The velocities follow from the targets: 0.2 m in 0.02
  // s is 10 m/s, and 0.02 rad in 0.02 s is 1 rad/s.
  EXPECT_NEAR(kinematic.Velocity().x, 10.f, 0.05f);
  EXPECT_NEAR(kinematic.AngularVelocity().y, 1.f, 0.05f);
  // The box has turned by one radian, but a point 0.3 m from its centre is still over it at any
  // yaw. The rays start at y = 5 and meet its top at y = 1, hence the distance of 4.
  for (const float probeX : {x, x + 0.3f}) {
    const auto hit = world.Raycast({probeX, 5.f, 0.f}, {0.f, -1.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, traveller);
    EXPECT_NEAR(hit->distance, 4.f, 0.05f);
  }
  // Three metres back lies on the path it has already driven, so the ray must go on to the ground
  // there.
  const auto behind = world.Raycast({x - 3.f, 5.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(behind);
  EXPECT_NE(behind->object, traveller);  // not left where it was

  while (x < 3.f) step(0.f);
  const ContactProbe& probe = *box->GetComponent<ContactProbe>();
  // More than one enter is allowed, since a pushed box can part from the pusher and be caught up
  // again.
  EXPECT_GE(probe.collisionEnter, 1);
  EXPECT_GT(box->GetTransform().Position().x, 2.f);  // pushed ahead of it
}

TEST(PhysicsBodies, ChildCollidersFormOneCompoundBody) {
  Object* root = nullptr;
  Object* arm = nullptr;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s);
    root = &s.CreateObject("Root");
    root->GetTransform().SetPosition({0.f, 2.f, 0.f});
    root->AddComponent<BoxCollider>(glm::vec3(1.f));
    arm = &s.CreateObject("Arm", root);
    arm->GetTransform().SetLocalPosition({2.f, 0.f, 0.f});
    arm->AddComponent<SphereCollider>(0.5f);
    // Added after both colliders are in place, on the parent alone; the arm has no Rigidbody of
    // its own and must join this one.
    root->AddComponent<Rigidbody>(RigidbodySettings{.mass = 2.f});
  });
  PhysicsWorld& world = scene.World();
  // Brings the world's bodies in line with the components without a step, so the pair is still at
  // y = 2 for the ray below.
  world.SyncStructure();
  // The ground has a collider but no Rigidbody and is not counted, and the arm must not appear as
  // a second body.
  EXPECT_EQ(world.BodyCount(), 1u);
  Rigidbody& rb = *root->GetComponent<Rigidbody>();
  ASSERT_EQ(rb.Colliders().size(), 2u);
  EXPECT_GT(rb.CenterOfMass().x, 0.f);  // the arm's volume pulls it over

  // Comes down on the arm at x = 2: the sphere's top is at 2 + 0.5, so the ray from y = 10 travels
  // 7.5. The hit names the child as the object but the root's Rigidbody as the body.
  const auto hit = world.Raycast({2.f, 10.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, arm);
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
  scene.Run(3.0);
  // Both parts rest on the ground: the body neither sank nor fell over the arm.
  EXPECT_NEAR(arm->GetTransform().Position().y, 0.5f, 0.05f);
  // Cube and sphere both reach 0.5 below their centres, so a level body has both at y = 0.5. A
  // tilt would lift one of them.
  EXPECT_NEAR(root->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, InterpolatedBodiesMoveSmoothlyBetweenSteps) {
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    box = &MakeBox(s, "Box", {0.f, 10.f, 0.f});
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    box->GetComponent<Rigidbody>()->SetInterpolate(true);
  });
  box->GetComponent<Rigidbody>()->SetVelocity({6.f, 0.f, 0.f});
  // Ends on a whole number of fixed steps before the short frames begin.
  scene.Run(0.5, 0.02);
  // Frames of 5 ms: four per step; the shown position grows every frame, not every fourth.
  float last = box->GetTransform().Position().x;
  int grew = 0;
  for (int i = 0; i < 20; ++i) {
    scene.engine.Frame(0.005);
    const float x = box->GetTransform().Position().x;
    if (x > last + 1e-4f) ++grew;
    // The shown position may pause but must not jump back when a new step replaces the poses it is
    // blended from.
    EXPECT_GE(x, last - 1e-5f);
    last = x;
  }
  // At 6 m/s a 5 ms frame shows 0.03 m of travel. Without interpolation only about 5 of the 20
  // frames would grow; the limit of 18 leaves room for two at the ends.
  EXPECT_GE(grew, 18);
  // The body itself is not held back: its velocity is untouched by the display poses.
  EXPECT_NEAR(box->GetComponent<Rigidbody>()->Velocity().x, 6.f, 1e-3f);
}

TEST(PhysicsBodies, SleepsAtRestAndWakes) {
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    MakeGround(s);
    box = &MakeBox(s, "Box", {0.f, 0.5f, 0.f});
  });
  // Starts already at its resting height, so the time goes into settling until the body is put to
  // sleep.
  scene.Run(4.0);
  Rigidbody& rb = *box->GetComponent<Rigidbody>();
  EXPECT_TRUE(rb.IsSleeping());
  rb.AddForce({0.f, 500.f, 0.f});
  // Checked before any frame runs: the force itself must wake the body, not the next step.
  EXPECT_FALSE(rb.IsSleeping());
  scene.Run(0.1);
  EXPECT_GT(box->GetTransform().Position().y, 0.51f);
}

// --- collisions and triggers ---------------------------------------------------------------
TEST(PhysicsContacts, CollisionEnterStayExitReachBothObjects) {
  Object* ground = nullptr;
  Object* ball = nullptr;
  PhysicsScene scene([&](Scene& s) {
    ground = &MakeGround(s);
    ground->AddComponent<ContactProbe>();
    ball = &s.CreateObject("Ball");
    ball->GetTransform().SetPosition({0.f, 2.f, 0.f});
    ball->AddComponent<SphereCollider>(0.5f);
    ball->AddComponent<Rigidbody>(RigidbodySettings{.mass = 3.f});
    ball->AddComponent<ContactProbe>();
  });
  int worldEnters = 0;
  // The world's event fires once for the pair, while the two probes are told separately, hence one
  // enter in each of the three counters.
  scene.World().contacts.AddListener([&](const ContactEvent& e) {
    if (e.phase == ContactPhase::Enter && !e.trigger) ++worldEnters;
  });
  scene.Run(2.0);
  const ContactProbe& onBall = *ball->GetComponent<ContactProbe>();
  const ContactProbe& onGround = *ground->GetComponent<ContactProbe>();
  EXPECT_EQ(onBall.collisionEnter, 1);
  EXPECT_EQ(onGround.collisionEnter, 1);
  EXPECT_EQ(worldEnters, 1);
  EXPECT_GT(onBall.collisionStay, 10);
  EXPECT_EQ(onBall.last.object, ground);
  // The normal is given from the receiver's side, pointing from the other object towards it.
  EXPECT_NEAR(onBall.last.normal.y, 1.f, 1e-3f);  // from the ground up to the ball
  EXPECT_EQ(onGround.last.object, ball);
  EXPECT_EQ(onGround.last.rigidbody, ball->GetComponent<Rigidbody>());

  // Teleporting out of contact must end it within a single frame. The probes are held by
  // reference, so the counts below are the new ones.
  ball->GetTransform().SetPosition({0.f, 5.f, 0.f});
  scene.engine.Frame(0.02);
  EXPECT_EQ(onBall.collisionExit, 1);
  EXPECT_EQ(onGround.collisionExit, 1);
}

TEST(PhysicsContacts, TriggerEnterStayExitOnceEachOnBothSides) {
  Object* zone = nullptr;
  Object* mover = nullptr;
  PhysicsScene scene([&](Scene& s) {
    zone = &s.CreateObject("Zone");
    // The zone has no Rigidbody; the mover's kinematic body is enough for the pair to be reported.
    zone->AddComponent<BoxCollider>(glm::vec3(2.f)).SetTrigger(true);
    zone->AddComponent<ContactProbe>();
    mover = &MakeBox(s, "Mover", {-5.f, 0.f, 0.f}, 1.f, true);
    mover->AddComponent<ContactProbe>();
  });
  int worldTriggerExits = 0;
  scene.World().contacts.AddListener([&](const ContactEvent& e) {
    if (e.trigger && e.phase == ContactPhase::Exit) ++worldTriggerExits;
  });
  Rigidbody& rb = *mover->GetComponent<Rigidbody>();
  for (int i = 1; i <= 100; ++i) {
    // Runs from x = -4.9 to x = 5 in 0.1 m steps, so the box starts clear of the zone, crosses it
    // once and ends clear on the other side.
    rb.MovePosition({-5.f + 0.1f * i, 0.f, 0.f});
    scene.engine.Frame(0.02);
  }
  const ContactProbe& onZone = *zone->GetComponent<ContactProbe>();
  const ContactProbe& onMover = *mover->GetComponent<ContactProbe>();
  EXPECT_EQ(onZone.triggerEnter, 1);
  EXPECT_EQ(onZone.triggerExit, 1);
  EXPECT_EQ(onMover.triggerEnter, 1);
  EXPECT_EQ(onMover.triggerExit, 1);
  // Inside while |x| < 1.5 (half sizes 1 + 0.5): about 29 steps of 0.1.
  EXPECT_GE(onZone.triggerStay, 25);
  // The band around 29 allows for the entering step, which need not count as a stay, and for small
  // differences at the two edges.
  EXPECT_LE(onZone.triggerStay, 31);
  EXPECT_EQ(onZone.collisionEnter, 0);
  // Both sides must be given the other's collider, not their own.
  EXPECT_EQ(onZone.lastOther, mover->GetComponent<BoxCollider>());
  EXPECT_EQ(onMover.lastOther, zone->GetComponent<BoxCollider>());
  EXPECT_EQ(worldTriggerExits, 1);
}

TEST(PhysicsContacts, TriggerThatMovesWithItsTransformAndStaticPairsStayQuiet) {
  Object* volume = nullptr;
  Object* wall = nullptr;
  PhysicsScene scene([&](Scene& s) {
    // A trigger without a body follows its object; a static collider alone never reports.
    volume = &s.CreateObject("Volume");
    // Starts 10 m from the wall and the traffic, so nothing can have entered before the first
    // move.
    volume->GetTransform().SetPosition({10.f, 0.f, 0.f});
    volume->AddComponent<BoxCollider>(glm::vec3(1.f)).SetTrigger(true);
    volume->AddComponent<ContactProbe>();
    wall = &s.CreateObject("Wall");
    wall->AddComponent<BoxCollider>(glm::vec3(1.f));
    wall->AddComponent<ContactProbe>();
    MakeBox(s, "Traffic", {0.f, 0.f, 5.f}, 1.f, true);
  });
  scene.Run(0.2);
  // The volume now spans z from -0.3 to 0.7 and the wall from -0.5 to 0.5, so they overlap, while
  // the traffic begins only at z = 4.5. A pair of colliders without bodies must stay silent.
  volume->GetTransform().SetPosition({0.f, 0.f, 0.2f});  // over the static wall only
  scene.Run(0.2);
  EXPECT_EQ(volume->GetComponent<ContactProbe>()->triggerEnter, 0);
  // The volume now spans z from 4.3 to 5.3 and reaches the kinematic body, which starts at 4.5.
  // That this one enter arrives shows that the silence before was not a volume left behind at its
  // old place.
  volume->GetTransform().SetPosition({0.f, 0.f, 4.8f});  // over the kinematic body
  scene.Run(0.2);
  EXPECT_EQ(volume->GetComponent<ContactProbe>()->triggerEnter, 1);
  EXPECT_EQ(wall->GetComponent<ContactProbe>()->triggerEnter, 0);
}

TEST(PhysicsContacts, ATriggerIgnoringKinematicBodiesHearsOnlyMovingOnesAndIsFoundWhereItWent) {
  Object* walker = nullptr;
  Object* lane = nullptr;
  Object* thrown = nullptr;
  PhysicsScene scene([&](Scene& s) {
    walker = &s.CreateObject("Walker");
    walker->GetTransform().SetPosition({0.f, 0.f, 0.f});
    BoxCollider& zone = walker->AddComponent<BoxCollider>(glm::vec3(1.f));
    zone.SetTrigger(true);
    // Leaves kinematic bodies out of what the trigger reports, while dynamic ones still set it
    // off; the two halves of this test check one each.
    zone.SetIgnoresKinematicBodies(true);
    walker->AddComponent<ContactProbe>();
    lane = &MakeBox(s, "LaneCar", {-6.f, 0.f, 0.f}, 1.f, true);
    thrown = &MakeBox(s, "Thrown", {40.f, 0.f, 30.f});
    thrown->GetComponent<Rigidbody>()->SetUseGravity(false);
  });
  const ContactProbe& probe = *walker->GetComponent<ContactProbe>();
  Rigidbody& kinematic = *lane->GetComponent<Rigidbody>();
  for (int i = 1; i <= 60; ++i) {  // the kinematic body drives right through it
    // Drives from x = -5.8 to x = 6, overlapping the zone while |x| < 1, so an unfiltered trigger
    // would have fired.
    kinematic.MovePosition({-6.f + 0.2f * i, 0.f, 0.f});
    scene.engine.Frame(0.02);
  }
  EXPECT_EQ(probe.triggerEnter, 0);
  // Far from every moving body it rests, and still follows its object for queries.
  walker->GetTransform().SetPosition({20.f, 0.f, 0.f});
  scene.Run(0.2);
  // Triggers have to be asked for here: the default query passes them by and would not find the
  // walker.
  const auto hit = scene.World().Raycast({20.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, kAllLayers,
                                         QueryTriggers::Collide);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, walker);
  // A dynamic body thrown at it from afar sets it off.
  Rigidbody& body = *thrown->GetComponent<Rigidbody>();
  // From (40, 0, 30) to the walker at (20, 0, 0) takes two seconds at this velocity. With gravity
  // off the body stays at y = 0, and the three seconds below carry it in and out again, so one
  // enter is expected.
  body.SetVelocity({-10.f, 0.f, -15.f});
  scene.Run(3.0);
  EXPECT_EQ(probe.triggerEnter, 1);
  EXPECT_EQ(probe.lastOther, thrown->GetComponent<BoxCollider>());
}

TEST(PhysicsContacts, IgnoredLayersPassThrough) {
  Object* box = nullptr;
  Object* other = nullptr;
  PhysicsScene scene([&](Scene& s) {
    Object& ground = MakeGround(s);
    ground.SetLayer(9);
    box = &MakeBox(s, "Ghost", {0.f, 1.f, 0.f});
    box->SetLayer(8);
    other = &MakeBox(s, "Solid", {3.f, 1.f, 0.f});
  });
  // Set before the first step, while the box still hangs half a metre above the ground. It is set
  // as (8, 9) and read back as (9, 8), because the pair has no order.
  scene.World().IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(scene.World().GetIgnoreLayerCollision(9, 8));
  scene.Run(1.5);
  // The slab is one metre thick, so below y = -2 the box has gone right through it. The other box,
  // on a different layer, must still be held by the same ground.
  EXPECT_LT(box->GetTransform().Position().y, -2.f);
  EXPECT_NEAR(other->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, ABoxSlidingFastOverATriangleFloorDoesNotCatchOnItsInnerEdges) {
  // A road's collider: one flat surface of many triangles. A body sliding over it at
  // 80 m/s meets an edge between two triangles every few centimetres of its travel; it must
  // glide over them as over one plane, not be knocked up and back.
  Object* box = nullptr;
  PhysicsScene scene([&](Scene& s) {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    constexpr int kAlong = 150, kAcross = 6;  // 3 m by 2 m cells
    // 151 rows of 7 points make a floor 12 m wide and 450 m long.
    for (int i = 0; i <= kAlong; ++i)
      for (int j = 0; j <= kAcross; ++j)
        vertices.push_back({-6.f + 2.f * static_cast<float>(j), 0.f, 3.f * static_cast<float>(i)});
    for (std::uint32_t i = 0; i < kAlong; ++i)
      for (std::uint32_t j = 0; j < kAcross; ++j) {
        // A row holds kAcross + 1 = 7 points, so the first cell has a = 0, b = 1, c = 7, d = 8.
        // Both triangles, (a, c, b) and (b, c, d), are wound so that their normals point up;
        // reversing one would turn that face down.
        const std::uint32_t a = i * (kAcross + 1) + j, b = a + 1, c = a + kAcross + 1, d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    Object& floor = s.CreateObject("Floor");
    floor.AddComponent<MeshCollider>(std::move(vertices), std::move(indices));
    box = &s.CreateObject("Box");
    // At x = 0.3 the 1.8 m wide box straddles the line of edges along x = 0 besides crossing those
    // that lie across its path.
    box->GetTransform().SetPosition({0.3f, 0.5f, 5.f});
    box->AddComponent<BoxCollider>(glm::vec3(1.8f, 1.f, 4.5f));
    box->AddComponent<Rigidbody>(RigidbodySettings{.mass = 1300.f});
  });
  Rigidbody& rb = *box->GetComponent<Rigidbody>();
  scene.Run(0.5);  // settled on the floor
  // Even unslowed it would cover 240 m in the three seconds, from z = 5 to 245, and so never
  // reaches the end of the floor.
  rb.SetVelocity({0.f, 0.f, 80.f});
  float rise = 0.f, tumble = 0.f;
  for (int i = 0; i < 60 * 3; ++i) {
    scene.Run(1.0 / 60.0);
    // Peaks are kept frame by frame, because a knock at an edge may be over long before the run
    // ends and would not show in the final state.
    rise = std::max(rise, std::abs(rb.Velocity().y));
    tumble = std::max(tumble, glm::length(rb.AngularVelocity()));
  }
  EXPECT_LT(rise, 0.5f);
  EXPECT_LT(tumble, 0.5f);
  EXPECT_GT(rb.Velocity().z, 40.f);  // slowed by friction alone
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, ABoxListHoldsWhatFallsOnEachOfItsBoxesAndRaysHitTheNearest) {
  // Two slabs as one static collider: the second turned 90 degrees and raised by a metre.
  Object* wall = nullptr;
  Object* a = nullptr;
  Object* b = nullptr;
  PhysicsScene scene([&](Scene& s) {
    wall = &s.CreateObject("Wall");
    wall->GetTransform().SetPosition({0.f, 0.f, 10.f});
    wall->AddComponent<BoxListCollider>(std::vector<BoxListCollider::Box>{
        {.center = {-3.f, 0.f, 0.f}, .size = {4.f, 1.f, 1.f}},
        {.center = {3.f, 1.f, 0.f},
         .rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)),
         .size = {1.f, 1.f, 4.f}}});
    // The first slab's top is at y = 0.5 and the second's, raised by a metre, at 1.5. With half a
    // metre of box on top, the centres must rest at 1 and 2.
    a = &MakeBox(s, "A", {-3.f, 3.f, 10.f});
    // The turn lays the slab's 4 m along x, from 1 to 5. Were the rotation ignored, it would span
    // only 2.5 to 3.5 and this box would fall past it.
    b = &MakeBox(s, "B", {4.5f, 3.f, 10.f});  // over the turned slab only
  });
  scene.Run(3.0);
  EXPECT_NEAR(a->GetTransform().Position().y, 1.f, 0.05f);
  EXPECT_NEAR(b->GetTransform().Position().y, 2.f, 0.05f);
  const auto hit = scene.World().Raycast({4.5f, 10.f, 10.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, b);
  // Box A covers x from -3.5 to -2.5 only, so this ray passes beside it and meets the slab itself.
  const auto low = scene.World().Raycast({-4.5f, 10.f, 10.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(low);
  EXPECT_EQ(low->collider, wall->GetComponent<BoxListCollider>());
  EXPECT_NEAR(low->point.y, 0.5f, 1e-3f);
  // Bounds over both boxes run from x = -5 to x = 5. Leaving out the second one's rotation would
  // give 8.5.
  EXPECT_NEAR(wall->GetComponent<BoxListCollider>()->LocalSize().x, 10.f, 1e-4f);
}

// --- queries -------------------------------------------------------------------------------
class PhysicsQueries : public ::testing::Test {
 protected:
  // Puts the targets on one line from the origin along +Z: the trigger's face at z = 1.5, the
  // box's at 4.5 and the sphere's at 9. The slope lies behind the origin, out of reach of those
  // rays.
  PhysicsQueries()
      : scene([this](Scene& s) {
          near = &s.CreateObject("Near");
          near->SetLayer(3);
          near->GetTransform().SetPosition({0.f, 0.f, 5.f});
          near->AddComponent<BoxCollider>(glm::vec3(1.f));
          far = &s.CreateObject("Far");
          far->SetLayer(5);
          far->GetTransform().SetPosition({0.f, 0.f, 10.f});
          far->AddComponent<SphereCollider>(1.f);
          zone = &s.CreateObject("Zone");
          zone->GetTransform().SetPosition({0.f, 0.f, 2.f});
          zone->AddComponent<BoxCollider>(glm::vec3(1.f)).SetTrigger(true);
          slope = &s.CreateObject("Slope");
          slope->SetLayer(7);
          // One triangle facing up, tilted towards -Z, around (0, 0, -8).
          slope->AddComponent<MeshCollider>(
              std::vector<glm::vec3>{{-5.f, -1.f, -11.f}, {5.f, -1.f, -11.f}, {0.f, 2.f, -5.f}},
              std::vector<std::uint32_t>{0, 2, 1});
        }) {}

  Object* near = nullptr;
  Object* far = nullptr;
  Object* zone = nullptr;
  Object* slope = nullptr;
  // Must stay the last member: its constructor runs the build lambda, which fills in the pointers
  // above. Declared earlier, their nullptr initialisers would run afterwards and wipe them.
  PhysicsScene scene;
};

TEST_F(PhysicsQueries, RaycastReportsTheNearestHitWithItsDetails) {
  // The trigger stands in front of the box, but the default query passes through it, so the first
  // hit is the box's face at z = 4.5.
  const auto hit = scene.World().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, near);
  EXPECT_EQ(hit->collider, near->GetComponent<BoxCollider>());
  // The box has a collider only, and a hit on such an object carries no body.
  EXPECT_EQ(hit->rigidbody, nullptr);
  EXPECT_EQ(hit->layer, 3);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
}

TEST_F(PhysicsQueries, LayerMasksTriggersAndDistanceFilterHits) {
  PhysicsWorld& world = scene.World();
  struct Case {
    std::uint32_t mask;
    QueryTriggers triggers;
    float maxDistance;
    const char* expected;  // null: no hit
  };
  // One ray under different filters. Layer 7 alone gives nothing because the slope is behind the
  // origin, and a 4 m ray stops short of the box at 4.5. With layers 3 and 5 both masked off, only
  // the ignored trigger is left in the way.
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Ignore, 100.f, "Near"},
      {~LayerBit(3), QueryTriggers::Ignore, 100.f, "Far"},
      {LayerBit(5), QueryTriggers::Ignore, 100.f, "Far"},
      {LayerBit(7), QueryTriggers::Ignore, 100.f, nullptr},
      {kAllLayers, QueryTriggers::Collide, 100.f, "Zone"},
      {kAllLayers, QueryTriggers::Ignore, 4.f, nullptr},
      {~LayerBit(3) & ~LayerBit(5), QueryTriggers::Ignore, 100.f, nullptr},
  };
  for (const Case& c : cases) {
    const auto hit =
        world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit) << "mask " << c.mask;
    } else {
      ASSERT_TRUE(hit) << c.expected;
      EXPECT_EQ(hit->object->Name(), c.expected);
    }
  }
  // The hits must come sorted by distance: 1.5, 4.5, then 9.
  const auto all =
      world.RaycastAll({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, kAllLayers, QueryTriggers::Collide);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].object, zone);
  EXPECT_EQ(all[1].object, near);
  EXPECT_EQ(all[2].object, far);
}

TEST_F(PhysicsQueries, TriangleMeshSphereCastOverlapAndBadRays) {
  PhysicsWorld& world = scene.World();
  const auto down = world.Raycast({0.f, 10.f, -8.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->object, slope);
  // The triangle climbs 3 m over 6 m towards +Z, so its normal is about (0, 0.89, -0.45). The
  // vertex order decides which way it points.
  EXPECT_GT(down->normal.y, 0.5f);
  EXPECT_LT(down->normal.z, -0.1f);  // rising towards +Z, it faces back towards -Z

  const auto swept = world.SphereCast({0.f, 0.f, 0.f}, 0.5f, {0.f, 0.f, 1.f});
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->object, near);
  // The distance is how far the sphere's centre travels: the box's face at 4.5 less the radius of
  // 0.5.
  EXPECT_NEAR(swept->distance, 4.f, 0.05f);

  // The sphere spans z from 8.5 to 10.5, well past the box, which ends at 5.5.
  const auto inside = world.OverlapSphere({0.f, 0.f, 9.5f}, 1.f);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(&inside[0]->GetObject(), far);
  EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 2.f}, 0.2f).size(), 0u);
  EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 2.f}, 0.2f, kAllLayers, QueryTriggers::Collide).size(),
            1u);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A direction without length, a NaN origin and a NaN distance each have to come back as no hit.
  EXPECT_FALSE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}));
  EXPECT_FALSE(world.Raycast({nan, 0.f, 0.f}, {0.f, 0.f, 1.f}));
  EXPECT_FALSE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, nan));
}

// Asking only whether a ray touches another body gives what RaycastAll's hits say: static
// colliders in front do not hide a body, triggers on a body and masked layers never count.
TEST(PhysicsBodyRays, RayTouchesBodyAgreesWithTheBodiesAmongAllHits) {
  Rigidbody* mine = nullptr;
  PhysicsScene scene([&](Scene& s) {
    Object& wall = s.CreateObject("Wall");
    wall.GetTransform().SetPosition({0.f, 0.f, 5.f});
    wall.AddComponent<BoxCollider>(glm::vec3(4.f, 20.f, 1.f));
    Object& car = s.CreateObject("Car");
    car.SetLayer(4);
    car.GetTransform().SetPosition({0.f, 0.f, 10.f});
    car.AddComponent<BoxCollider>(glm::vec3(2.f, 1.f, 4.f));
    car.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
    Object& zone = s.CreateObject("Zone", &car);
    // The trigger sits on a child and so belongs to the car's body, at a height of 4 to 6 m where
    // the car's solid box does not reach. A ray at y = 5 meets only the wall and this trigger.
    zone.GetTransform().SetLocalPosition({0.f, 5.f, 0.f});
    zone.AddComponent<BoxCollider>(glm::vec3(2.f)).SetTrigger(true);
    Object& own = s.CreateObject("Mine");
    own.GetTransform().SetPosition({0.f, 0.f, -3.f});
    own.AddComponent<BoxCollider>(glm::vec3(2.f, 1.f, 4.f));
    mine = &own.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  });
  scene.Run(0.1);
  PhysicsWorld& world = scene.World();
  struct Case {
    glm::vec3 origin;
    float maxDistance;
    bool skipMine;
    std::uint32_t mask;
    bool expected;
  };
  // The 3 m rays end at z = -5, exactly on the rear face of the body called Mine, so touching the
  // face has to count. Moving or resizing that body changes the first two cases.
  const Case cases[] = {
      {{0.f, 0.f, -8.f}, 3.f, false, kAllLayers, true},      // reaches my body
      {{0.f, 0.f, -8.f}, 3.f, true, kAllLayers, false},      // ...which does not count
      {{0.f, 0.f, -8.f}, 100.f, true, kAllLayers, true},     // the car behind the wall
      {{0.f, 0.f, -8.f}, 100.f, true, ~LayerBit(4), false},  // the car's layer masked off
      {{0.f, 5.f, -8.f}, 100.f, true, kAllLayers, false},    // only the car's trigger
      {{20.f, 0.f, -8.f}, 100.f, false, kAllLayers, false},  // nothing there
  };
  for (const Case& c : cases) {
    // Null leaves nobody out; otherwise hits on that one body are skipped.
    const Rigidbody* except = c.skipMine ? mine : nullptr;
    bool fromAll = false;
    // Works the answer out the long way, from hits that carry a body other than the excepted one.
    // The wall's hits have no body and drop out. Both this and the direct query are held against
    // the table, so they cannot agree on a wrong answer.
    for (const RaycastHit& hit : world.RaycastAll(c.origin, {0.f, 0.f, 1.f}, c.maxDistance, c.mask))
      fromAll = fromAll || (hit.rigidbody && hit.rigidbody != except);
    EXPECT_EQ(fromAll, c.expected) << c.origin.x << "," << c.origin.y << " " << c.maxDistance;
    EXPECT_EQ(world.RayTouchesBody(c.origin, {0.f, 0.f, 1.f}, c.maxDistance, except, c.mask),
              c.expected)
        << c.origin.x << "," << c.origin.y << " " << c.maxDistance;
  }
}

TEST(PhysicsLargeShapes, RaysHitAHugeGroundSlabEverywhere) {
  // The half size of 1500 puts the slab's edge at x = 1500: the ray at 1499 must still hit and the
  // one at 1501 must miss.
  PhysicsScene scene([](Scene& s) { MakeGround(s, 1500.f); });
  PhysicsWorld& world = scene.World();
  for (float x : {0.f, 130.f, 200.f, 777.f, 1499.f})
    for (float z : {0.f, -200.f, 640.f}) {
      // Starts 5 cm above the surface and reaches 0.6 m, so a small error in where the huge face
      // lies would show in the distance.
      const auto hit = world.Raycast({x, 0.05f, z}, {0.f, -1.f, 0.f}, 0.6f);
      ASSERT_TRUE(hit) << x << ", " << z;
      EXPECT_NEAR(hit->distance, 0.05f, 1e-4f);
      EXPECT_NEAR(hit->normal.y, 1.f, 1e-5f);
    }
  EXPECT_FALSE(world.Raycast({1501.f, 0.05f, 0.f}, {0.f, -1.f, 0.f}, 0.6f));
}

TEST_F(PhysicsQueries, DisabledCollidersLeaveTheWorld) {
  // No frame is run between the switch and the ray: the query itself must already see the change,
  // both when the object goes and when it comes back.
  near->SetActive(false);
  const auto hit = scene.World().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, far);
  near->SetActive(true);
  EXPECT_EQ(scene.World().Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f})->object, near);
}

}  // namespace
}  // namespace gh::test
