/*
 * Checks the font set-up that the menu controller does in its first frame: which font the labels
 * end up naming, what is left in the fallback lists and what is logged. Each test prepares its
 * labels and fonts first and then steps the engine, because the set-up runs inside that step.
 */
#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/UiBuild.h"

namespace {

using InteractionFonts = HomeTest;

engine::FontLibrary& Fonts(engine::Engine& e) {
    return e.Get<engine::FontLibrary>();
}

TEST_F(InteractionFonts, TheChosenFontBecomesEveryVisibleLabelsFontAndTheOnlyFallback) {
    LoadRealScene(scenes::HOME);
    auto system = Fonts(E()).DefaultFont();
    ASSERT_NE(system, nullptr) << "the home scene needs the system's CJK font";
    // A second font object from the same file is planted as a stale fallback in both the library
    // and the chosen font, so the later checks show that both lists were cleared of it.
    auto extra = engine::Font::Load(system->File(), system->Family());
    ASSERT_NE(extra, nullptr);
    Fonts(E()).AddFallback(extra);
    auto chosen = Fonts(E()).Find(Menu().uiFont);
    ASSERT_NE(chosen, nullptr);
    chosen->AddFallback(extra);
    Step();

    int visible = 0;
    E().ForEachObject(
        [&](engine::GameObject& go) {
            for (engine::Label* label : go.GetAll<engine::Label>()) {
                if (go.ActiveInHierarchy()) {
                    ++visible;
                    EXPECT_EQ(label->font, Menu().uiFont) << go.Name();
                } else {
                    EXPECT_EQ(label->font, "") << go.Name() << " was inactive: keeps its own";
                }
            }
        },
        true);
    EXPECT_GT(visible, 5);
    ASSERT_EQ(Fonts(E()).Fallbacks().size(), 1u);
    EXPECT_EQ(Fonts(E()).Fallbacks()[0], chosen);
    EXPECT_TRUE(chosen->Fallbacks().empty());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info,
                        "Fonts fixed: " + Menu().uiFont + " atlas=1024x1024 mode=Dynamic"));

    engine::Label* later = engine::AddText(*E().CreateObject("Later"), "兑换成功", 30);
    Step();
    EXPECT_EQ(later->font, "") << "a label made later gets the font only from its maker";
}

TEST_F(InteractionFonts, WithoutAChosenFontTheDefaultOneServes) {
    engine::Label* label = engine::AddText(*E().CreateObject("Label"), "石头", 30);
    // A name set by hand, so that the empty name found after the step proves the set-up wrote to
    // this label.
    label->font = "Authored";
    E().CreateObject("Menu")->Add<InteractionController>();
    Step();
    EXPECT_EQ(label->font, "");
    ASSERT_EQ(Fonts(E()).Fallbacks().size(), 1u);
    EXPECT_EQ(Fonts(E()).Fallbacks()[0], Fonts(E()).DefaultFont());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Fonts fixed: "));
}

TEST_F(InteractionFonts, WithNoFontAtAllItWarnsAndChangesNothing) {
    testsupport::TempDir empty;
    // An empty search folder leaves no font to find, not even a default one, so the set-up has to
    // give up before it rewrites a label.
    Fonts(E()).SetSearchFolders({empty.Path()});
    engine::Label* label = engine::AddText(*E().CreateObject("Label"), "石头", 30);
    label->font = "Authored";
    E().CreateObject("Menu")->Add<InteractionController>();
    Step();
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "SDF font not found!"));
    EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Fonts fixed"));
    EXPECT_EQ(label->font, "Authored");
}

}  // namespace
