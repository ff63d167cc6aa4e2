#include "bus/bus_models.h"

namespace cb {

namespace {

// Torques are per wheel on every wheel (all axles are driven and braked). With a
// 0.5 m wheel, four wheels and the 2.5 first-gear factor, hizTorque ≈ mass / 25
// gives about 0.8 m/s² from rest; frenTorque ≈ mass / 2 about 4 m/s² of braking.
// A steering lock of about 29° on a 6 m wheelbase turns on an 11 m radius.
constexpr std::array<BusModel, profile::kBusCount> kModels{{
    {"伊卡 260", 11.0f, 2.50f, 3.05f, 10500, 2.50f, 5.30f, 2.05f, 0.48f, 0.25f, 20, 2.4f, 0.05f,
     420, 5300, 27, 95, 20, {0.93f, 0.93f, 0.90f, 1}, {0.85f, 0.15f, 0.12f, 1}, false, 0},
    {"亦能蓝天", 11.5f, 2.50f, 3.10f, 11000, 2.55f, 5.60f, 2.05f, 0.48f, 0.25f, 20, 2.4f, 0.05f,
     440, 5500, 28, 105, 20, {0.20f, 0.45f, 0.80f, 1}, {0.95f, 0.95f, 0.95f, 1}, false, 0},
    {"王国典雅", 12.0f, 2.55f, 3.10f, 12000, 2.70f, 6.00f, 2.10f, 0.50f, 0.25f, 20, 2.4f, 0.05f,
     480, 6000, 29, 110, 25, {0.95f, 0.75f, 0.15f, 1}, {0.20f, 0.20f, 0.22f, 1}, false, 0},
    {"梅里赛", 12.0f, 2.55f, 3.15f, 12500, 2.70f, 6.00f, 2.10f, 0.50f, 0.25f, 20, 2.4f, 0.05f,
     500, 6250, 29, 120, 25, {0.92f, 0.92f, 0.94f, 1}, {0.15f, 0.55f, 0.30f, 1}, false, 0},
    {"王国华丽", 18.0f, 2.55f, 3.10f, 17000, 2.70f, 6.60f, 2.10f, 0.50f, 0.25f, 20, 2.4f, 0.05f,
     680, 8500, 28, 95, 33, {0.85f, 0.20f, 0.20f, 1}, {0.95f, 0.95f, 0.95f, 1}, true, 10.8f},
    {"E12汽油电动", 12.0f, 2.55f, 3.20f, 12800, 2.70f, 6.00f, 2.10f, 0.50f, 0.25f, 20, 2.4f, 0.05f,
     510, 6400, 29, 110, 25, {0.25f, 0.70f, 0.55f, 1}, {0.95f, 0.95f, 0.95f, 1}, false, 0},
}};

}  // namespace

const std::array<BusModel, profile::kBusCount>& busModels() { return kModels; }

const BusModel& busModel(int busIndex) {
    return busIndex >= 0 && busIndex < profile::kBusCount ? kModels[size_t(busIndex)] : kModels[0];
}

}  // namespace cb
