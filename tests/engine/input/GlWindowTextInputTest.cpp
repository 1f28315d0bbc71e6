// SDL's own text input in a real (offscreen) window: on with SDL's video, off once the game's
// input bridge is there, and on only while a text field has the focus.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/input/SdlInput.h"
#include "engine/render/gl/Window.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiScene.h"

namespace {

// Named GlWindow... so CTest runs it with the software GL driver's settings.
class GlWindowTextInput : public testsupport::UiScene {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::Window::Open(540, 960, "text input test", true);
        if (!window) GTEST_SKIP() << "no GL context in this environment (offscreen driver failed)";
    }
    std::unique_ptr<engine::Window> window;
};

TEST_F(GlWindowTextInput, IsOffUntilAFieldHasTheFocusAndOffAgainAfter) {
    EXPECT_TRUE(SDL_IsTextInputActive()) << "SDL starts its video with text input on";
    engine::SdlInput bridge(Input());
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field is being edited";

    MakeBox(*MakeCanvas(), {200, 300}, {300, 60}, "Field")->Add<engine::InputField>();
    Mouse({200, 300}, true);
    Mouse({200, 300}, false);
    EXPECT_TRUE(SDL_IsTextInputActive());
    Mouse({450, 800}, true);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Mouse({450, 800}, false);
}

}  // namespace
