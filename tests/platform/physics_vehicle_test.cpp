// The raycast vehicle: standing on its wheels, drive, brake, steering, wheel poses.
#include <gtest/gtest.h>

#include "physics_support.h"

namespace cb::test {
namespace {

struct BusWorld {
    explicit BusWorld(Vec3 start = Vec3(0, 0.7f, 0)) : w([this, start](Scene& s) { bus = addTestBus(s, start); }) {
        run(100);  // settle
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) w.engine.frame(kStep);
    }
    float speed() const { return glm::length(bus.body->velocity()); }
    TestBus bus;
    EngineWithScene w;
};

TEST(PhysicsVehicle, StandsOnItsSuspension) {
    // The ground is laid in square tiles: the bus stands the same on one tile, on
    // the corner of four, with wheels either side of a seam, and far out.
    const Vec3 places[] = {{0, 0.7f, 0}, {57, 0.7f, -81}, {200, 0.7f, 33}, {-12.5f, 0.7f, 400}, {3210, 0.7f, -4399}};
    for (Vec3 place : places) {
        SCOPED_TRACE(printValue(place));
        BusWorld b(place);
        for (WheelCollider* wheel : b.bus.wheels) {
            EXPECT_TRUE(wheel->isGrounded());
            Vec3 p;
            Quat q;
            wheel->getWorldPose(p, q);
            EXPECT_NEAR(p.y, 0.5f, 0.02f);  // wheel centre one radius above the ground
        }
        // The springs carry a quarter of the weight each: 9.81 / (4 * 20) m compressed.
        EXPECT_NEAR(b.bus.root().position().y, 0.5f + 0.3f - 9.81f / 80.0f, 0.03f);
        EXPECT_LT(b.speed(), 0.05f);
    }
}

TEST(PhysicsVehicle, MotorTorqueAcceleratesByForceOverMass) {
    BusWorld b;
    b.bus.setAll(&WheelCollider::motorTorque, 1500);
    b.run(250);  // 5 s
    // 4 wheels * 1500 N·m / 0.5 m over 12 t: 1 m/s².
    EXPECT_NEAR(b.bus.body->velocity().z, 5.0f, 0.25f);
    EXPECT_NEAR(b.bus.root().position().x, 0.0f, 0.05f);
    for (WheelCollider* wheel : b.bus.wheels) EXPECT_GT(wheel->rpm(), 0.0f);
    b.bus.setAll(&WheelCollider::motorTorque, -1500);
    b.run(500);
    EXPECT_LT(b.bus.body->velocity().z, -3.0f);  // negative torque drives backwards
}

TEST(PhysicsVehicle, BrakeStopsFromTwelveMetresPerSecondWithinTwentyFiveMetres) {
    for (float brakeTorque : {8000.0f, 12000.0f}) {
        SCOPED_TRACE(brakeTorque);
        BusWorld b;
        b.bus.body->setVelocity(Vec3(0, 0, 12));
        b.run(1);
        const float start = b.bus.root().position().z;
        b.bus.setAll(&WheelCollider::brakeTorque, brakeTorque);
        b.run(400);
        const float distance = b.bus.root().position().z - start;
        EXPECT_LT(b.speed(), 0.05f);
        EXPECT_LT(distance, 25.0f);
        EXPECT_GT(distance, 5.0f);  // a bus, not a wall
        // Braking harder than the motor pushes holds the bus.
        b.bus.setAll(&WheelCollider::motorTorque, 1000);
        b.run(100);
        EXPECT_LT(b.speed(), 0.05f);
    }
}

TEST(PhysicsVehicle, PositiveSteerAngleTurnsRight) {
    BusWorld b;
    b.bus.wheels[0]->steerAngle = b.bus.wheels[1]->steerAngle = 25;
    b.bus.setAll(&WheelCollider::motorTorque, 1500);
    b.run(300);
    EXPECT_GT(b.bus.root().position().x, 1.0f);
    const Vec3 forward = b.bus.root().forward();
    EXPECT_GT(forward.x, 0.2f);
    Vec3 p;
    Quat q;
    b.bus.wheels[0]->getWorldPose(p, q);
    // The front wheel's axle is turned 25 degrees to the right of the body's (about +y).
    const Vec3 axle = q * Vec3(1, 0, 0), bodyAxle = b.bus.root().rotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(axle, bodyAxle))), 25.0f, 1.0f);
    EXPECT_GT(glm::cross(bodyAxle, axle).y, 0.0f);
}

TEST(PhysicsVehicle, WheelPoseSpinsWithTravel) {
    BusWorld b;
    Vec3 p0, p1;
    Quat q0, q1;
    b.bus.wheels[2]->getWorldPose(p0, q0);
    b.bus.body->setVelocity(Vec3(0, 0, 2));
    b.run(1);
    b.bus.wheels[2]->getWorldPose(p1, q1);
    const float travel = p1.z - p0.z;
    ASSERT_GT(travel, 0.02f);
    // The wheel turned about its axle by travel / radius, top going forward.
    const Vec3 up0 = q0 * Vec3(0, 1, 0), up1 = q1 * Vec3(0, 1, 0);
    EXPECT_NEAR(std::acos(glm::clamp(glm::dot(up0, up1), -1.0f, 1.0f)), travel / 0.5f, 0.02f);
    EXPECT_GT(up1.z, up0.z);
}

TEST(PhysicsVehicle, TimeScaleZeroFreezesAndResumingContinues) {
    BusWorld b;
    b.bus.setAll(&WheelCollider::motorTorque, 1500);
    b.run(100);
    const Vec3 position = b.bus.root().position();
    const Vec3 velocity = b.bus.body->velocity();
    b.w.engine.clock().timeScale = 0;
    b.run(100);
    EXPECT_EQ(b.bus.root().position(), position);
    EXPECT_EQ(b.bus.body->velocity(), velocity);
    b.w.engine.clock().timeScale = 1;
    b.run(50);
    EXPECT_NEAR(b.bus.body->velocity().z, velocity.z + 1.0f * 50 * kStep, 0.1f);
}

TEST(PhysicsVehicle, WheelsIgnoreTriggerVolumesUnderThem) {
    BusWorld b;
    const float height = b.bus.root().position().y;
    GameObject& stop = b.w.scene().createObject("Durak");
    addBox(stop, Vec3(10, 4, 20), true);
    stop.setPosition(Vec3(0, 1, 0));
    b.run(50);
    EXPECT_NEAR(b.bus.root().position().y, height, 0.01f);
    for (WheelCollider* wheel : b.bus.wheels) EXPECT_TRUE(wheel->isGrounded());
}

// Writes every hook it hears, in order, into a shared list.
class HookTrail final : public Component {
    CB_COMPONENT(HookTrail)
public:
    std::vector<std::string>* trail = nullptr;
    void note(const char* hook, const std::string& other) { trail->push_back(gameObject().name() + hook + other); }
    void onTriggerEnter(Collider& c) override { note(" enter ", c.gameObject().name()); }
    void onTriggerExit(Collider& c) override { note(" exit ", c.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override { note(" hit ", c.gameObject->name()); }
};

// The same scene run twice ends in the same state with the same hooks in the same
// order: nothing depends on addresses or hash order.
TEST(PhysicsVehicle, RunsRepeatExactly) {
    auto run = [](std::vector<std::string>& trail) {
        TestBus bus;
        EngineWithScene w([&](Scene& s) {
            bus = addTestBus(s);
            bus.root().addComponent<HookTrail>().trail = &trail;
            for (int i = 0; i < 12; ++i) {
                GameObject& t = s.createObject("Stop" + std::to_string(i));
                t.setPosition(Vec3(float(i % 3) - 1, 1, 8.0f + 6.0f * float(i)));
                addBox(t, Vec3(3, 2, 2), true);
                t.addComponent<HookTrail>().trail = &trail;
            }
            GameObject& car = s.createObject("Arac");
            car.setPosition(Vec3(0, 1, 60));
            car.addComponent<Rigidbody>().isKinematic = true;
            addBox(car, Vec3(2, 1.5f, 4));
            car.addComponent<HookTrail>().trail = &trail;
        });
        bus.setAll(&WheelCollider::motorTorque, 3000);
        bus.wheels[0]->steerAngle = bus.wheels[1]->steerAngle = 3;
        GameObject& car = *w.scene().roots().back();
        for (int i = 0; i < 400; ++i) {
            car.setPosition(car.position() - Vec3(0, 0, 0.05f));
            w.engine.frame(kStep);
        }
        return std::pair{bus.root().position(), bus.root().rotation()};
    };
    std::vector<std::string> first, second;
    const auto a = run(first);
    const auto b = run(second);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace cb::test
