// The six bus models of the garage catalogue, by bus index: their size, physical
// set-up (mass, axles, wheels, suspension, torques, steering lock), seat count and
// colours. The bus builder turns one entry into a complete bus.
#pragma once

#include <array>

#include "platform/core/math.h"
#include "profile/profile_keys.h"

namespace cb {

struct BusModel {
    const char* name;
    float length;           // metres, bumper to bumper (both sections when articulated)
    float width;            // metres
    float height;           // metres, road to roof
    float mass;             // kilograms
    float frontOverhang;    // metres from the front bumper to the front axle
    float wheelbase;        // metres from the front axle to the driven rear axle
    float track;            // metres between the wheel centres of one axle
    float wheelRadius;      // metres
    float suspensionTravel; // metres
    float suspensionStiffness;
    float frictionSlip;     // tyre grip
    float rollInfluence;    // share of the side force that rolls the body
    float hizTorque;        // N·m per wheel at gear factor 1
    float frenTorque;       // N·m per wheel with the brake pedal held
    float maxSteeringAngle; // degrees of road-wheel lock
    float maxHiz;           // the catalogue's top speed, km/h; carried only
    int seats;
    Color body;
    Color stripe;
    bool articulated;       // a second body section behind a joint
    float jointFromFront;   // metres from the front bumper to the joint (articulated only)
};

const std::array<BusModel, profile::kBusCount>& busModels();
// The model of a bus index; indices outside 0..5 give model 0.
const BusModel& busModel(int busIndex);

}  // namespace cb
