/*
 * Registers the name "BackToMainMenu" for the screen's one action, which loads the main menu scene
 * directly.
 */
#include "menus/career_screen.h"

#include "platform/core/engine.h"
#include "profile/scene_index.h"

namespace cb {

const OperationTable& CareerScreen::operations() const {
    static const OperationTable table = OperationTable().add("BackToMainMenu", &CareerScreen::BackToMainMenu);
    return table;
}

void CareerScreen::BackToMainMenu() { engine().loadScene(kSceneMainMenu); }

}  // namespace cb
