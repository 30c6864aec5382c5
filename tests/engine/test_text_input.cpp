// Text fields: a click gives the focus, typed text goes to the focused field
// only, and a masked field never shows its text.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "engine/headless/HeadlessBackend.h"

using namespace engine;

namespace {

class TextInput : public ::testing::Test {
protected:
    void SetUp() override {
        rt.scenes().Register("S", [](Scene& s) {
            for (auto [name, x] : {std::pair{"first", -200.0f}, std::pair{"second", 200.0f}}) {
                auto* f = s.root()->AddChild<InputFieldView>(name);
                f->rect.sizeDelta = {200, 60};
                f->rect.anchoredPosition = {x, 0};
                f->textView = f->AddChild<TextView>("Text");
            }
            auto* other = s.root()->AddChild<ImageView>("elsewhere");
            other->rect.sizeDelta = {100, 100};
            other->rect.anchoredPosition = {0, 250};
        });
        rt.scenes().LoadScene("S");
        rt.Frame();
        first = dynamic_cast<InputFieldView*>(rt.SceneRoot()->Find("first"));
        second = dynamic_cast<InputFieldView*>(rt.SceneRoot()->Find("second"));
        ASSERT_TRUE(first && second);
        first->onEndEdit.Add([this](const std::string& t) { ended.push_back(t); });
    }
    void Click(const std::string& name) {
        const Vec2 at = rt.SceneRoot()->Find(name)->WorldRect().Center();
        rt.Inject({InputEvent::Kind::PointerDown, at});
        rt.Inject({InputEvent::Kind::PointerUp, at});
        rt.Frame();
    }
    void Type(const std::string& text) {
        rt.Inject({InputEvent::Kind::TextInput, {}, text});
        rt.Frame();
    }

    HeadlessBackend backend;
    Runtime rt{backend};
    InputFieldView* first = nullptr;
    InputFieldView* second = nullptr;
    std::vector<std::string> ended;
};

TEST_F(TextInput, TheClickedFieldTakesTheTypedText) {
    Type("lost");  // no field has the focus yet
    EXPECT_EQ(first->text(), "");
    Click("first");
    EXPECT_EQ(rt.input().FocusedInput(), first);
    Type("hé");
    Type("y");
    Type("\b");
    EXPECT_EQ(first->text(), "hé");
    Type("\b");
    EXPECT_EQ(first->text(), "h");  // the two bytes of é go together
    EXPECT_EQ(first->ShownText(), "h|");

    // A click on the other field ends this edit and moves the focus there.
    Click("second");
    EXPECT_EQ(ended, std::vector<std::string>{"h"});
    Type("2");
    EXPECT_EQ(first->text(), "h");
    EXPECT_EQ(second->text(), "2");

    // Enter ends the edit; a press elsewhere as well.
    first->Focus();
    EXPECT_EQ(rt.input().FocusedInput(), first);
    rt.Inject({InputEvent::Kind::Submit});
    rt.Frame();
    EXPECT_EQ(rt.input().FocusedInput(), nullptr);
    EXPECT_EQ(ended.size(), 2u);
    Click("first");
    Click("elsewhere");
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_FALSE(first->focused());
}

TEST_F(TextInput, AMaskedFieldShowsADotPerCharacter) {
    first->masked = true;
    first->placeholder = "password";
    EXPECT_EQ(first->ShownText(), "password");
    first->SetText("pä$");
    EXPECT_EQ(first->ShownText(), "\u2022\u2022\u2022");
    rt.Frame();
    EXPECT_EQ(first->textView->text, "\u2022\u2022\u2022");
}

}  // namespace
