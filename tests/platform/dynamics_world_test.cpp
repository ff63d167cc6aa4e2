// Where the Bullet world takes a shortcut past Bullet's own work, the result must
// be Bullet's to the bit: kinematic velocities worked out only when needed, and
// wheel centres without the rest of the wheel transform.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_dynamics_world.h"

namespace cb {
namespace {

constexpr btScalar kDt = 0.02f;

// A kinematic body's pose, set by the test between steps.
struct Pose final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

// A kinematic box moved by hand and a free box in its way, in one world.
template <class World>
struct Street {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape shape{btVector3(1, 0.5f, 2)};
    Pose pose;
    btRigidBody car{btRigidBody::btRigidBodyConstructionInfo(0, &pose, &shape)};
    btRigidBody crate{btRigidBody::btRigidBodyConstructionInfo(50, nullptr, &shape, btVector3(20, 20, 20))};

    Street() {
        world.setGravity(btVector3(0, 0, 0));
        car.setCollisionFlags(car.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        car.setActivationState(DISABLE_DEACTIVATION);
        crate.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.5f, 0, 0)));
        world.addRigidBody(&car);
        world.addRigidBody(&crate);
    }
    ~Street() {
        world.removeRigidBody(&crate);
        if (car.isInWorld()) world.removeRigidBody(&car);
    }
};

void expectSameBits(const btVector3& ours, const btVector3& bullets, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(ours[i]), std::bit_cast<uint32_t>(bullets[i]))
            << what << " [" << i << "]: " << ours[i] << " against " << bullets[i];
}

TEST(DynamicsWorld, KinematicVelocitiesAreBulletsWheneverTheyAreRead) {
    struct Case {
        const char* what;
        btVector3 step;    // metres per step
        btScalar turn;     // radians per step about y
        int readEvery;     // steps between reads (moves in between are overtaken)
        bool removeFirst;  // taken out of the world before the last read
    };
    const Case cases[] = {
        {"standing still", btVector3(0, 0, 0), 0, 1, false},
        {"straight at town speed", btVector3(0.2f, 0, 0), 0, 1, false},
        {"turning into the crate", btVector3(0.15f, 0, 0.05f), 0.03f, 1, false},
        {"turning, read now and then", btVector3(0, 0, 0.2f), -0.02f, 3, false},
        {"half a turn per step", btVector3(0, 0, 0), 3.1f, 2, false},
        {"taken out before the read", btVector3(-0.1f, 0, 0.1f), 0.05f, 7, true},
    };
    for (const Case& c : cases) {
        Street<btDiscreteDynamicsWorld> bullet;
        Street<DynamicsWorld> ours;
        btTransform pose = btTransform::getIdentity();
        for (int i = 1; i <= 14; ++i) {
            pose.setOrigin(pose.getOrigin() + c.step);
            pose.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 1, 0), c.turn));
            bullet.pose.pose = ours.pose.pose = pose;
            bullet.world.stepSimulation(kDt, 0, kDt);
            ours.world.stepSimulation(kDt, 0, kDt);
            const std::string when = std::string(c.what) + ", step " + std::to_string(i);
            // The crate hears the car's velocity through the solver at every step.
            expectSameBits(ours.crate.getLinearVelocity(), bullet.crate.getLinearVelocity(), when + " crate");
            expectSameBits(ours.crate.getAngularVelocity(), bullet.crate.getAngularVelocity(), when + " crate spin");
            if (i % c.readEvery != 0) continue;
            if (c.removeFirst) {  // and a step without it
                bullet.world.removeRigidBody(&bullet.car);
                ours.world.removeRigidBody(&ours.car);
                bullet.world.stepSimulation(kDt, 0, kDt);
                ours.world.stepSimulation(kDt, 0, kDt);
            }
            ours.world.settleVelocity(ours.car);
            expectSameBits(ours.car.getLinearVelocity(), bullet.car.getLinearVelocity(), when);
            expectSameBits(ours.car.getAngularVelocity(), bullet.car.getAngularVelocity(), when + " spin");
            if (c.removeFirst) break;
        }
    }
}

// A wheel's pose is built from its centre alone: that must be where Bullet's own
// wheel transform puts it, steered, sprung and spinning.
TEST(DynamicsWorld, WheelCentreIsTheOriginOfBulletsWheelTransform) {
    Street<DynamicsWorld> street;
    street.world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape groundShape(btVector3(100, 1, 100));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));  // the rays' ground
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    street.world.addRigidBody(&ground);
    street.world.removeRigidBody(&street.crate);
    btBoxShape chassisShape(btVector3(1, 0.4f, 2));
    btVector3 inertia;
    chassisShape.calculateLocalInertia(800, inertia);
    btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(800, nullptr, &chassisShape, inertia));
    chassis.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(-20, 1, 5)));
    chassis.setActivationState(DISABLE_DEACTIVATION);
    street.world.addRigidBody(&chassis);
    btDefaultVehicleRaycaster raycaster(&street.world);
    btRaycastVehicle::btVehicleTuning tuning;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    for (btScalar x : {-0.9f, 0.9f})
        for (btScalar z : {-1.5f, 1.5f})
            vehicle.addWheel(btVector3(x, -0.3f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.4f, 0.35f, tuning,
                             z > 0);
    street.world.addAction(&vehicle);
    for (int i = 1; i <= 60; ++i) {
        for (int w = 0; w < vehicle.getNumWheels(); ++w) {
            vehicle.applyEngineForce(600, w);
            vehicle.setSteeringValue(w < 2 ? 0.3f * btSin(btScalar(i) * 0.2f) : 0, w);
        }
        street.world.stepSimulation(kDt, 0, kDt);
        for (int w = 0; w < vehicle.getNumWheels(); ++w) {
            btWheelInfo& wheel = vehicle.getWheelInfo(w);
            const btVector3 centre = wheelCentre(vehicle, wheel);
            vehicle.updateWheelTransform(w, false);
            expectSameBits(centre, wheel.m_worldTransform.getOrigin(), "step " + std::to_string(i));
        }
    }
    street.world.removeAction(&vehicle);
    street.world.removeRigidBody(&chassis);
    street.world.removeRigidBody(&ground);
    street.world.addRigidBody(&street.crate);
}

}  // namespace
}  // namespace cb
