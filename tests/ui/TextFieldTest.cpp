/*
 * Drives one text input field through the real UI manager, checking what it stores against what it
 * shows. The fixture loads font and mask-word tables, creates the field "in" and gives its begin
 * and end events ids that a Lua script listens for. Text arrives either through insertText or
 * through the field's edit box, and getInputText, getString and the script's notes are then
 * compared. Limits, password masking, deletion, focus and masked words are covered, and a seeded
 * random run checks that valid UTF-8 stays valid.
 */
#include "UITables.h"

#include <random>

#include "ui/input/JXRZTextFieldTTFWithCursor.h"

using namespace uitest;
using engine::Point;

namespace {

// The ids 90 and 91 must match the ones SetUp gives the field, or the two notes are not written.
const char* kEditScript = R"(
function main()
  b_Conditions = function() return true end
  b_Actions = function() note("begin") end
  TriggerRegisterUIObjectMouseEventEvent("b", "b_e", 90)
  e_Conditions = function() return true end
  e_Actions = function() note("end") end
  TriggerRegisterUIObjectMouseEventEvent("e", "e_e", 91)
end
)";

// Walks the string sequence by sequence: the lead byte gives the number of continuation bytes, and
// those must be present and have 10 as their top bits. Only this shape is checked, not the code
// point value. An empty string is valid.
bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // For example 0xE2 >> 4 is 14, so two more bytes must follow. The 9 marks a byte that
        // cannot start a sequence, such as a lone 0x80.
        size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

class TextField : public UITablesTest {
protected:
    // The tables come before createInputLabel because the label refers to BaseFont_1 by name.
    // ASSERT_NE stops the set-up on a failed cast, before the pointer is used.
    void SetUp() override
    {
        UITablesTest::SetUp();
        table("UIFont.dat", R"({"id":1,"name":"BaseFont_1","font":"Arial"})");
        table("MaskWordInfo.dat", R"({"id":1,"groups":[{"words":[{"word":"bad"}]}]})");
        ui->createInputLabel("in", "root", "BaseFont_1", 20, 200000, 40000);
        field = dynamic_cast<JXRZTextFieldTTFWithCursor*>(ui->getNode("in"));
        ASSERT_NE(field, nullptr);
        field->setPosition(100, 100);
        ui->setUINodeEventId("in", UI_EVENT_EDIT_BEGIN, 90);
        ui->setUINodeEventId("in", UI_EVENT_EDIT_END, 91);
    }
    // The length handed over is in bytes, while the field's limit counts characters.
    void type(const std::string& s) { field->insertText(s.c_str(), (int)s.size()); }
    std::string shown() const { return field->getString(); }
    void tap(Point p)
    {
        view()->touchBegin(0, p);
        view()->touchEnd(0, p);
    }
    JXRZTextFieldTTFWithCursor* field = nullptr;
};

} // namespace

TEST_F(TextField, TheLimitCountsCharactersAndDropsWholeInserts)
{
    ui->setInputLabelLimit("in", 5);
    type("abcde");
    type("f");
    EXPECT_EQ(field->getInputText(), "abcde");
    EXPECT_EQ(field->getEditBox()->getMaxLength(), 5);
    // Emptying the field starts the count from zero again, so the next inserts are measured
    // against the full limit of 5.
    field->setString("");
    type("\xC3\xA9\xC3\xA9");   // two characters of two bytes
    type("abc");
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the \xA9 escape.
    EXPECT_EQ(field->getInputText(), "\xC3\xA9\xC3\xA9" "abc");
    type("xy"); // 7 > 5: the whole paste is dropped
    EXPECT_EQ(field->getCharCount(), 5);
    // -1 lifts the limit: the 5 characters already there plus 10 new ones make 15.
    ui->setInputLabelLimit("in", -1);
    type("0123456789");
    EXPECT_EQ(field->getCharCount(), 15);
    ui->setInputLabelLimit("in", -3);
    EXPECT_EQ(field->getEditBox()->getMaxLength(), 0);
}

TEST_F(TextField, PasswordShowsTheLastCharacterForThreeSeconds)
{
    ui->setInputLabelPassword("in");
    tap(Point(150, 120));
    type("ab");
    EXPECT_EQ(shown(), "*b|");
    // The last character stays readable for 3 seconds. 2.9 is just short of that, and the 0.2
    // added below brings the total to 3.1, which hides it.
    field->updateCursor(2.9f);
    // Comparing two characters leaves out the cursor mark, which changes as time passes.
    EXPECT_EQ(shown().substr(0, 2), "*b");
    field->updateCursor(0.2f);
    EXPECT_EQ(shown().substr(0, 2), "**");
    char mark = shown()[2];
    field->updateCursor(0.5f);
    EXPECT_NE(shown()[2], mark) << "the cursor blinks";

    // The last character stays whole: never half of a UTF-8 sequence.
    type("\xE2\x82\xAC");
    EXPECT_EQ(shown(), "**\xE2\x82\xAC|");
    // With true as the second argument there is one star per byte: 1 for the letter and 3 for the
    // euro sign.
    EXPECT_EQ(field->processStr("a\xE2\x82\xAC", true), "****");
    EXPECT_EQ(field->processStr("", false), "");
}

TEST_F(TextField, DeletingTakesWholeCharactersAndStopsAtTheStart)
{
    type("a\xE2\x82\xAC");
    field->deleteBackward();
    EXPECT_EQ(field->getInputText(), "a");
    field->deleteBackward();
    // The field is already empty here, so this extra delete must change nothing.
    field->deleteBackward();
    EXPECT_EQ(field->getInputText(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    field->setIsInspectMaskWord(false);
    // No byte here starts a character, so a backward search for one has to stop at the start of
    // the string.
    field->setString("\x80\x80\x80"); // nothing but continuation bytes
    field->deleteBackward();
    EXPECT_EQ(field->getInputText(), "");
}

TEST_F(TextField, EditingBeginsAndEndsWithTapsAndNewlines)
{
    QuiraSpace* s = uiSpace(kEditScript);
    ASSERT_NE(s, nullptr);
    tap(Point(150, 120));
    EXPECT_TRUE(field->isAttached());
    EXPECT_TRUE(field->getEditBox()->isKeyboardOpen());
    EXPECT_EQ(JXRZTextFieldTTFWithCursor::editingField(), field);
    // The newline ends editing: the text before it is kept, and "there" is dropped.
    type("hi\nthere");
    EXPECT_EQ(field->getInputText(), "hi");
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(seen(s), "begin,end");

    step();
    tap(Point(150, 120));
    step();
    tap(Point(900, 600)); // outside: ends editing
    EXPECT_FALSE(field->isAttached());
    // seen empties the notes on each read, so this pair belongs to the second round of editing
    // alone.
    EXPECT_EQ(seen(s), "begin,end");

    // Opening a second field ends the first.
    ui->createInputLabel("in2", "root", "BaseFont_1", 20, 200000, 40000);
    auto* second = dynamic_cast<JXRZTextFieldTTFWithCursor*>(ui->getNode("in2"));
    second->setPosition(100, 300);
    tap(Point(150, 120));
    step();
    second->attachWithIME();
    EXPECT_FALSE(field->isAttached());
    EXPECT_TRUE(second->isAttached());
    // The second field was given no event ids, so both notes come from the first one.
    EXPECT_EQ(seen(s), "begin,end");

    // Leaving the scene while editing reports no end.
    second->removeFromParentAndCleanup(true);
    step();
    tap(Point(150, 120));
    ui->removeUINode("in", true);
    EXPECT_EQ(seen(s), "begin");
}

TEST_F(TextField, MaskWordsAreReplacedAndRemembered)
{
    field->setString("a bad word");
    EXPECT_EQ(field->getInputText(), "a *** word");
    field->setIsInspectMaskWord(false);
    // With the check off the word is stored as typed, yet IsHaveMaskWord still reports it once
    // editing has ended.
    field->setString("bad");
    EXPECT_EQ(field->getInputText(), "bad");
    tap(Point(150, 120));
    field->detachWithIME();
    EXPECT_TRUE(ui->IsHaveMaskWord("in"));
    ui->setInputLabelIsInspectMaskWord("in", true);
    EXPECT_TRUE(field->getIsInspectMaskWord());
}

TEST_F(TextField, TheEditBoxMirrorsTheNativeText)
{
    tap(Point(150, 120));
    field->getEditBox()->typeText("hello", false);
    EXPECT_EQ(field->getInputText(), "hello");
    EXPECT_EQ(field->getLastCharacterTime(), 3.0f);
    // typeText replaces the whole text. Growing it set the timer to 3 seconds, shrinking it sets
    // 0, and passing true also ends editing.
    field->getEditBox()->typeText("hel", true);
    EXPECT_EQ(field->getInputText(), "hel");
    EXPECT_EQ(field->getLastCharacterTime(), 0.0f);
    EXPECT_FALSE(field->isAttached());
    ui->setInputReturnType("in", 2);
    EXPECT_EQ(field->getEditBox()->getReturnType(), engine::EditBox::SEND);
    ui->setInputReturnType("in", 77); // kept on the field, not handed to the edit box
    EXPECT_EQ(field->getInputReturnType(), 77);
    EXPECT_EQ(field->getEditBox()->getReturnType(), engine::EditBox::SEND);
    field->setInputRule(0, 4);
    EXPECT_EQ(field->getEditBox()->getPosition(), Point(0, 0));
    field->setInputRule(6, 4);
    // One window width to the right and one height below the origin, which is outside the 960 x
    // 640 view.
    EXPECT_EQ(field->getEditBox()->getPosition(), Point(960, -640));
}

TEST_F(TextField, PriorityIsAppliedAndAFieldNeedsAWidth)
{
    ui->setButtonAnswerPriority("in", 10);
    EXPECT_EQ(field->getAnswerPriority(), 10);
    EXPECT_EQ(JXRZTextFieldTTFWithCursor::textFieldWithWidthAndHeight(0, 10, engine::TextHAlignment::LEFT, "Arial",
                                                                      10, engine::Color3B(1, 2, 3)),
              nullptr);
}

// The seed is fixed, so a failing round can be repeated. Operation 0 types raw bytes, 1 and 2 type
// whole pieces, 3 deletes, 4 goes through the edit box and 5 attaches the field.
TEST_F(TextField, RandomBytesKeepTheTextValid)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), len(0, 6), op(0, 5);
    const char* pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\n", "bad"};
    tap(Point(150, 120));
    for (int round = 0; round < 2000; ++round) {
        int o = op(rng);
        // Round 0 lifts the limit, round 100 sets 12, round 200 lifts it again, and so on.
        if (round % 100 == 0)
            ui->setInputLabelLimit("in", round % 200 ? 12 : -1);
        if (round % 150 == 0)
            ui->setInputLabelPassword("in");
        bool validInput = o != 0;
        std::string s;
        for (int i = len(rng); i > 0; --i)
            s += o == 0 ? std::string(1, (char)byte(rng)) : pieces[byte(rng) % 6];
        // Raw bytes may leave the text invalid, so a round is checked only if the text was valid
        // before it and the input was not raw.
        bool wasValid = validUtf8(field->getInputText());
        if (o <= 2)
            type(s);
        else if (o == 3)
            field->deleteBackward();
        else if (o == 4)
            field->getEditBox()->typeText(s, byte(rng) % 2);
        else
            field->attachWithIME();
        if (validInput && wasValid) {
            EXPECT_TRUE(validUtf8(field->getInputText())) << round;
            EXPECT_TRUE(validUtf8(field->getString())) << round;
        }
        // Clearing gives the checks a valid start again after raw bytes have switched them off.
        if (round % 50 == 0)
            field->setString("");
        field->updateCursor(0.5f);
    }
}
