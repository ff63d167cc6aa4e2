#include "menus/ddol.h"

#include "platform/ads.h"
#include "platform/engine.h"
#include "world/scenes.h"

namespace cb {

void DDOL::onLoad() {
    if (AdsProvider* sdk = engine().ads()) sdk->start([] {});
    engine().loadScene(kSceneMainMenu);
}

}  // namespace cb
