#include "bus/bus_hud.h"

namespace cb {

void BusHud::inspect(Inspector& in) {
    in("gasPedal", gasPedal);
    in("brakePedal", brakePedal);
    in("gearButton", gearButton);
    in("hornButton", hornButton);
    in("lightsButton", lightsButton);
    in("leftSignalButton", leftSignalButton);
    in("hazardButton", hazardButton);
    in("rightSignalButton", rightSignalButton);
    in("wiperButton", wiperButton);
    in("doorButton", doorButton);
    in("cameraButton", cameraButton);
    in("mirrorButton", mirrorButton);
    in("lookLeftButton", lookLeftButton);
    in("lookLeftRearButton", lookLeftRearButton);
    in("lookRearButton", lookRearButton);
    in("lookRightRearButton", lookRightRearButton);
    in("lookRightButton", lookRightButton);
    in("mapButton", mapButton);
    in("mapCloseButton", mapCloseButton);
    in("mapLeftButton", mapLeftButton);
    in("mapUpButton", mapUpButton);
    in("mapDownButton", mapDownButton);
    in("mapRightButton", mapRightButton);
    in("arrowLeft", arrowLeft);
    in("arrowRight", arrowRight);
    in("steeringWheel", steeringWheel);
    in("arrows", arrows);
}

}  // namespace cb
