/*
 * With no advertising provider the start is skipped; the main menu loads either way.
 */
#include "menus/ddol.h"

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "profile/scene_index.h"

namespace cb {

void DDOL::onLoad() {
    if (AdsProvider* sdk = engine().ads()) sdk->start([] {});
    engine().loadScene(kSceneMainMenu);
}

}  // namespace cb
