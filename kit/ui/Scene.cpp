/*
 * Finds a window scene's windows by filtering the application's whole window list on every call,
 * and gives mac-idiom scenes fixed size restrictions.
 */
#include "kit/ui/Scene.h"

#include "kit/ui/Application.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/Window.h"

namespace kit {

WindowScene::WindowScene(SceneSession session) : Scene(std::move(session))
{
    // Minimum and maximum both equal the screen size, which pins the window to the screen's size.
    if (DeviceProfile::current().idiom == UserInterfaceIdiom::mac) {
        Size screen = DeviceProfile::current().screenSize;
        sizeRestrictions_ = SceneSizeRestrictions{screen, screen};
    }
}

std::vector<Window*> WindowScene::windows() const
{
    std::vector<Window*> mine;
    for (Window* window : Application::shared().windows()) {
        if (window->windowScene() == this)
            mine.push_back(window);
    }
    return mine;
}

Window* WindowScene::keyWindow() const
{
    for (Window* window : windows()) {
        if (window->isKeyWindow())
            return window;
    }
    return nullptr;
}

} // namespace kit
