/*
 * Checks what the driver sees through the chase camera, cab camera, mirror and map camera. The
 * view button picks which camera objects are active, while the look buttons move the chase target
 * and look point along with the cab camera. CameraFollow then brings the chase camera towards
 * target plus dist in physics steps, so those tests either run frames or call fixedUpdate
 * themselves. Poses held by the bus at load are what the releases return to, and the map stops and
 * restarts the clock through timeScale.
 */
#include "bus/camera_follow.h"
#include "bus_fixture.h"

namespace cb {

namespace {

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(glm::length(a - b), 0, 1e-3f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// Euler angles compared as rotations, so 360-wrapping does not matter.
void expectRotation(Quat q, Vec3 euler, const char* what) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(q, fromEuler(euler))), 1, 1e-4f) << what;
}

}  // namespace

TEST_F(TestGround, CameraButtonSwitchesViewsAndTheEngineVolume) {
    load();
    EXPECT_TRUE(bus->Camera->activeSelf());
    EXPECT_FALSE(bus->IcCamera->activeSelf());
    EXPECT_FALSE(bus->AynaCam->activeSelf());
    bus->AnaKamera();
    EXPECT_TRUE(bus->IcCam);
    EXPECT_FALSE(bus->Camera->activeSelf());
    EXPECT_TRUE(bus->IcCamera->activeSelf());
    EXPECT_TRUE(bus->AynaCam->activeSelf());
    EXPECT_FLOAT_EQ(audio->m_busSound->volume, 0.7f);
    bus->AnaKamera();
    EXPECT_TRUE(bus->Camera->activeSelf());
    EXPECT_FALSE(bus->IcCamera->activeSelf());
    EXPECT_FALSE(bus->AynaCam->activeSelf());
    EXPECT_EQ(audio->m_busSound->volume, 1);
}

TEST_F(TestGround, MirrorButtonInTheChaseViewOnlyDecidesTheNextCabView) {
    load();
    bus->AynaAc();
    // The flag flips although the mirror is hidden anyway, and it takes effect when the cab view
    // opens.
    EXPECT_FALSE(bus->Aynalar);
    EXPECT_FALSE(bus->AynaCam->activeSelf());
    bus->AnaKamera();
    EXPECT_FALSE(bus->AynaCam->activeSelf());
    bus->AynaAc();  // mirrors back on in the cab view
    EXPECT_TRUE(bus->AynaCam->activeSelf());
    bus->AnaKamera();
    bus->AynaAc();  // off again in the chase view
    EXPECT_TRUE(bus->Camera->activeSelf());
    bus->AynaAc();  // and on: still nothing shows until the cab view
    EXPECT_FALSE(bus->AynaCam->activeSelf());
    bus->AnaKamera();
    EXPECT_TRUE(bus->AynaCam->activeSelf());
}

TEST_F(TestGround, RightLookMovesTheMirrorToTheRightAndReleaseBringsItBack) {
    load();
    bus->AnaKamera();
    button("LookRightButton")->press();
    // The right look mirrors the resting pose: x goes from -1.3 to 1.3 and the yaw from 200 to
    // 160, both 20 degrees off 180.
    expectNear(bus->AynaCam->localPosition(), Vec3(1.3f, 0.54f, 5), "mirror");
    expectRotation(bus->AynaCam->localRotation(), Vec3(0, 160, 0), "mirror");
    button("LookRightButton")->release();
    expectNear(bus->AynaCam->localPosition(), Vec3(-1.3f, 0.54f, 5), "mirror");
    expectRotation(bus->AynaCam->localRotation(), Vec3(0, 200, 0), "mirror");
}

TEST_F(TestGround, LookButtonsSetTheirRowAndOneReleaseRestoresTheForwardView) {
    load();
    const Vec3 cabPosition = bus->IcCamera->localPosition();
    const Quat cabRotation = bus->IcCamera->localRotation();
    const Vec3 goal = bus->target->localPosition();
    EXPECT_EQ(bus->eskipozisyon, cabPosition);
    EXPECT_EQ(bus->eskitarget, goal);

    struct Row {
        const char* button;
        Vec3 target, look;
        // When false, the look leaves the cab camera where it was, and cab is not read.
        bool movesCab;
        Vec3 cab, cabEuler;
    };
    // The chase target goes to the side opposite the look: for the left look the cab yaws -60
    // towards negative x, while the target sits at x 5 and the view crosses the bus.
    const Row rows[] = {
        {"LookRearButton", {0, 3, 10}, {0, 0, 0}, true, {0, 0.6f, 7.5f}, {15, 180, 0}},
        {"LookLeftButton", {5, 1, 5.5f}, {0, 0, 5}, false, {}, {5, -60, 0}},
        {"LookRightButton", {-5, 1, 5.5f}, {0, 0, 5}, false, {}, {10, 65, 0}},
        {"LookLeftRearButton", {5, 1, 7}, {0, 0, 0}, true, {-3, 0.6f, 7.5f}, {10, 145, 0}},
        {"LookRightRearButton", {-5, 1, 7}, {0, 0, 0}, true, {3, 0.6f, 7.5f}, {10, -145, 0}},
    };
    // All rows share one loaded bus, so a release that left anything moved would upset the next
    // row.
    for (const Row& row : rows) {
        Button* b = button(row.button);
        ASSERT_NE(b, nullptr) << row.button;
        b->press();
        expectNear(bus->target->localPosition(), row.target, row.button);
        expectNear(bus->looktarget->localPosition(), row.look, row.button);
        expectNear(bus->IcCamera->localPosition(), row.movesCab ? row.cab : cabPosition, row.button);
        expectRotation(bus->IcCamera->localRotation(), row.cabEuler, row.button);
        b->release();
        expectNear(bus->target->localPosition(), goal, row.button);
        expectNear(bus->looktarget->localPosition(), Vec3(0), row.button);
        expectNear(bus->IcCamera->localPosition(), cabPosition, row.button);
        EXPECT_NEAR(std::abs(glm::dot(bus->IcCamera->localRotation(), cabRotation)), 1, 1e-5f);
    }
}

TEST_F(TestGround, LookPressesDoNotNest) {
    load();
    bus->GeriKameraAc();
    bus->SolKameraAc();  // overwrites target and rotation, keeps the rear look's cab position
    expectNear(bus->IcCamera->localPosition(), Vec3(0, 0.6f, 7.5f), "cab");
    expectNear(bus->looktarget->localPosition(), Vec3(0, 0, 5), "look point");
    // Restores the pose saved at load, not that of the look before, so one release undoes both
    // presses.
    bus->SagSolGeriKameraKapat();
    expectNear(bus->IcCamera->localPosition(), bus->eskipozisyon, "cab");
}

TEST_F(TestGround, RearLookMakesTheChaseCameraJumpThenGlide) {
    load();
    GameObject& camera = *bus->Camera;
    auto* follow = camera.getComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->otobusscp.get(), bus);
    EXPECT_EQ(follow->target, bus->target);
    bus->GeriKameraAc();
    const Vec3 jumped = bus->target->position();
    // No frame has run yet, so the press itself placed the camera.
    expectNear(camera.position(), jumped, "jump");  // without dist
    follow->fixedUpdate();
    const Vec3 goal = bus->target->position() + follow->dist;
    // A physics step covers a quarter of the gap: with 4 m to go, it moves 1 m and leaves 3.
    expectNear(camera.position(), jumped + (goal - jumped) * 0.25f, "glide");
    const Vec3 toLook = glm::normalize(bus->looktarget->position() - camera.position());
    EXPECT_NEAR(glm::dot(camera.forward(), toLook), 1, 1e-4f);
}

TEST_F(TestGround, ChaseCameraGlidesOnlyDuringPhysicsSteps) {
    load();
    GameObject& camera = *bus->Camera;
    engine.runFrames(5);
    const Vec3 before = camera.position();
    bus->target->setLocalPosition(bus->target->localPosition() + Vec3(0, 0, -20));
    engine.clock().timeScale = 0;
    engine.runFrames(30);
    expectNear(camera.position(), before, "paused");
    engine.clock().timeScale = 1;
    // Closing a quarter per step, a 20 m gap falls under the 1 mm tolerance after 35 steps. The
    // goal is read afterwards because the bus may have moved meanwhile.
    engine.runFrames(120);
    const Vec3 goal = bus->target->position() + camera.getComponent<CameraFollow>()->dist;
    expectNear(camera.position(), goal, "settled");
}

// A wall between the bus and the camera's goal brings the camera in short of it;
// a trigger volume and a moving body on the way do not.
TEST_F(TestGround, ChaseCameraStopsShortOfAWallButNotOfTriggersOrBodies) {
    load();
    GameObject& camera = *bus->Camera;
    const Vec3 look = bus->looktarget->position();
    const Vec3 goal = bus->target->position() + camera.getComponent<CameraFollow>()->dist;
    const Vec3 toGoal = glm::normalize(goal - look);
    auto box = [&](const char* name, float along, bool trigger, bool body) {
        GameObject& o = scene().createObject(name);
        // along is the distance in metres from the look point on the straight line to the camera's
        // goal.
        o.setPosition(look + toGoal * along);
        auto& collider = o.addComponent<BoxCollider>();
        collider.size = {6, 6, 0.4f};
        collider.isTrigger = trigger;
        if (body) o.addComponent<Rigidbody>().isKinematic = true;
        return &o;
    };
    // The wall stands 3 m before the goal, with the gate and the car still nearer to the bus.
    // Stopping at either would leave the camera metres short of the expected distance.
    const float wallAt = glm::length(goal - look) - 3;
    box("Gate", wallAt - 4, true, false);
    box("Car", wallAt - 2, false, true);
    GameObject* wall = box("Wall", wallAt, false, false);
    // The wall's face towards the bus lies 0.2 m nearer; the camera keeps half a metre off it.
    engine.runFrames(120);
    EXPECT_NEAR(glm::length(camera.position() - look), wallAt - 0.2f - 0.5f, 0.05f);
    scene().destroy(*wall);
    engine.runFrames(120);
    expectNear(camera.position(), bus->target->position() + camera.getComponent<CameraFollow>()->dist, "clear again");
}

TEST_F(TestGround, BigMapPausesAndPansAndClosingPutsTheSmallMapBack) {
    load();
    Button* map = button("MapButton");
    ASSERT_NE(map, nullptr);
    const Vec3 small = bus->Navcam->localPosition();
    expectNear(small, Vec3(0, 160, 70), "small map");
    map->click();
    EXPECT_TRUE(bus->BigMapPanel->activeSelf());
    EXPECT_EQ(engine.clock().timeScale, 0);
    expectNear(bus->Navcam->localPosition(), Vec3(0, 500, 70), "big map");
    // Panning follows the map camera's own axes, read in world space after the map has opened.
    const Vec3 right = bus->Navcam->rotation() * Vec3(1, 0, 0), up = bus->Navcam->up();
    const Vec3 world = bus->Navcam->position();
    // Up and down cancel and left takes back one right, which leaves two steps of 200, or 400.
    for (int i = 0; i < 3; ++i) button("MapRightButton")->click();
    button("MapUpButton")->click();
    button("MapDownButton")->click();
    button("MapLeftButton")->click();
    expectNear(bus->Navcam->position(), world + right * 400.0f, "panned");
    button("MapUpButton")->click();
    expectNear(bus->Navcam->position(), world + right * 400.0f + up * 200.0f, "panned up");
    button("MapCloseButton")->click();
    EXPECT_FALSE(bus->BigMapPanel->activeSelf());
    EXPECT_EQ(engine.clock().timeScale, 1);
    EXPECT_EQ(bus->Navcam->localPosition(), small);
}

TEST_F(TestGround, ClosingTheMapResumesEvenWhatSomethingElsePaused) {
    load();
    engine.clock().timeScale = 0;
    // timeScale is set to 1 whatever it was before, so closing the map also ends a pause it did
    // not start.
    bus->MapKapat();
    EXPECT_EQ(engine.clock().timeScale, 1);
}

}  // namespace cb
