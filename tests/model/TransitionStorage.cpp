// Transition settings and the effect set written to and read from markup documents.
#include "model/TransitionStorage.h"

#include "model/EffectSetStorage.h"

#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// The text of one saved transition inside an owner element.
std::string SavedText(const TransitionSettings& settings)
{
    // SetDocument with no text starts an empty document. The cursor is entered into ROZA_EFFECT,
    // so SaveTransition writes the setting as that element's child.
    MarkupDocument document;
    (void)document.SetDocument();
    document.AddElement("ROZA_EFFECT");
    document.EnterElement();
    SaveTransition(document, settings);
    document.LeaveElement();
    return document.DocumentText();
}

// A document "<ROZA_EFFECT>content</ROZA_EFFECT>" with the cursor inside the owner.
MarkupDocument OwnerDocument(const std::string& content)
{
    // The checks are EXPECT rather than ASSERT because gtest's ASSERT can only be used in
    // functions returning void. A failure is reported, but the document is still returned.
    MarkupDocument document;
    EXPECT_TRUE(document.SetDocument("<ROZA_EFFECT>" + content + "</ROZA_EFFECT>"));
    EXPECT_TRUE(document.FindElement("ROZA_EFFECT"));
    EXPECT_TRUE(document.EnterElement());
    return document;
}

// Strips only CR and LF, so the expected layouts can be matched as one string however the writer
// breaks its lines.
std::string Squeeze(std::string text)
{
    std::erase(text, '\r');
    std::erase(text, '\n');
    return text;
}

} // namespace

// A one-parameter kind writes its value inside an element named after the kind. A two-parameter
// kind nests a _PARAM element with one child per field. Random writes an empty setting element
// that carries only its NAME.
TEST(TransitionStorage, LayoutOfOneAndTwoParameterKinds)
{
    auto spin = NewTransition(TransitionKind::Spin);
    spin->SetParams(1);
    EXPECT_NE(Squeeze(SavedText(*spin))
                  .find("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_SPIN\"><TRANSITION_EFFECT_SPIN>1"
                        "</TRANSITION_EFFECT_SPIN></TRANSITION_EFFECT_SETTING>"),
        std::string::npos)
        << SavedText(*spin);

    auto wipe = NewTransition(TransitionKind::Wipe);
    // A new Wipe is saved with direction 0 and push 1, its default pair.
    EXPECT_NE(Squeeze(SavedText(*wipe))
                  .find("<TRANSITION_EFFECT_WIPE_PARAM><TRANSITION_EFFECT_WIPE_DIRECTION>0"
                        "</TRANSITION_EFFECT_WIPE_DIRECTION><TRANSITION_EFFECT_WIPE_PARAM_PUSH>1"
                        "</TRANSITION_EFFECT_WIPE_PARAM_PUSH></TRANSITION_EFFECT_WIPE_PARAM>"),
        std::string::npos)
        << SavedText(*wipe);

    auto random = NewTransition(TransitionKind::Random);
    EXPECT_NE(
        Squeeze(SavedText(*random)).find("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>"),
        std::string::npos)
        << SavedText(*random);
}

TEST(TransitionStorage, EveryKindReadsBackAsWritten)
{
    // Kinds with no parameters get 0 in both slots, so a kind like Random only round-trips its
    // NAME.
    for (int kind = 0; kind < kTransitionKindCount; ++kind) {
        SCOPED_TRACE(FindTransitionKindInfo(kind)->nameAttribute);
        auto settings = NewTransition(kind);
        const int count = settings->ParamCount();
        // Values out of the offered ranges are kept as they are.
        settings->SetParams(
            count > 0 ? 97 : 0, count > 1 ? (FindTransitionKindInfo(kind)->secondIsBoolean ? 1 : -3) : 0);
        MarkupDocument document;
        ASSERT_TRUE(document.SetDocument(SavedText(*settings)));
        ASSERT_TRUE(document.FindElement("ROZA_EFFECT"));
        ASSERT_TRUE(document.EnterElement());
        // ReadTransitionAtCursor starts with the cursor on the setting element itself.
        // ReadTransition, below, starts from inside the owner.
        ASSERT_TRUE(document.FindElement("TRANSITION_EFFECT_SETTING"));
        TransitionReadResult read = ReadTransitionAtCursor(document);
        ASSERT_EQ(read.status, TransitionReadStatus::Ok);
        EXPECT_EQ(read.settings->kind, kind);
        EXPECT_EQ(read.settings->Params(), settings->Params());
    }
}

// Each case reads into a slot that holds a Fly with parameter 1. A successful read leaves the
// named kind and pair there. The reading rules shown are these: Alpha's out-of-range 7 is kept,
// text that is not a number reads 0, Blinds fields must come in the written order, and an unknown
// or lower-case NAME gives a default Alpha and still counts as success.
TEST(TransitionStorage, ReadingCases)
{
    struct Case {
        const char* what;
        std::string content;
        bool ok;
        int kind; // -1: slot unchanged
        TransitionParams params;
    };
    const std::string wipe
        = "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_WIPE\"><TRANSITION_EFFECT_WIPE_PARAM>"
          "<TRANSITION_EFFECT_WIPE_DIRECTION>2</TRANSITION_EFFECT_WIPE_DIRECTION>"
          "<TRANSITION_EFFECT_WIPE_PARAM_PUSH>5</TRANSITION_EFFECT_WIPE_PARAM_PUSH>"
          "</TRANSITION_EFFECT_WIPE_PARAM></TRANSITION_EFFECT_SETTING>";
    const Case cases[] = {
        { "push 5 reads as 1", wipe, true, int(TransitionKind::Wipe), { 2, 1 } },
        { "alpha 7 kept",
            "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\"><TRANSITION_EFFECT_ALPHA_PARAM>7"
            "</TRANSITION_EFFECT_ALPHA_PARAM></TRANSITION_EFFECT_SETTING>",
            true, int(TransitionKind::Alpha), { 7, 0 } },
        { "text that is no number reads 0",
            "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_DOOR\"><TRANSITION_EFFECT_DOOR_PARAM>x1"
            "</TRANSITION_EFFECT_DOOR_PARAM></TRANSITION_EFFECT_SETTING>",
            true, int(TransitionKind::Door), { 0, 0 } },
        { "blinds fields in the other order fail",
            "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLIND\"><TRANSITION_EFFECT_BLIND_PARAM>"
            "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>5</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>"
            "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
            "</TRANSITION_EFFECT_BLIND_PARAM></TRANSITION_EFFECT_SETTING>",
            false, -1, {} },
        { "missing parameter element fails",
            "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ZOOM\"></TRANSITION_EFFECT_SETTING>", false,
            -1, {} },
        { "no setting element fails", "<OTHER/>", false, -1, {} },
        { "unknown NAME gives a default Alpha",
            "<TRANSITION_EFFECT_SETTING "
            "NAME=\"TRANSITION_EFFECT_SPARKLE\"><X>1</X></TRANSITION_EFFECT_SETTING>",
            true, int(TransitionKind::Alpha), { 0, 0 } },
        { "NAME compares case-sensitively", "<TRANSITION_EFFECT_SETTING NAME=\"transition_effect_zoom\"/>",
            true, int(TransitionKind::Alpha), { 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkupDocument document = OwnerDocument(c.content);
        // Fly differs from every kind a successful case expects, so an untouched slot cannot pass
        // a success case by accident.
        std::unique_ptr<TransitionSettings> slot = NewTransition(TransitionKind::Fly);
        slot->SetParams(1);
        // The raw pointer is kept only to compare identity: a failed read must leave the
        // unique_ptr owning the very same object.
        const TransitionSettings* before = slot.get();
        EXPECT_EQ(ReadTransition(document, slot), c.ok);
        ASSERT_TRUE(slot);
        if (c.kind < 0) {
            EXPECT_EQ(slot.get(), before);
            continue;
        }
        EXPECT_EQ(slot->kind, c.kind);
        EXPECT_EQ(slot->Params(), c.params);
    }
}

// Reading a saved Random placeholder into a slot resolves it to a concrete kind, as CopyTransition
// does with Random.
TEST(TransitionStorage, RandomPlaceholderOnAPictureBecomesAConcreteKind)
{
    MarkupDocument document = OwnerDocument("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>");
    std::unique_ptr<TransitionSettings> slot = NewTransition(TransitionKind::Alpha);
    ASSERT_TRUE(ReadTransition(document, slot));
    EXPECT_TRUE(IsConcreteTransitionKind(slot->kind));
}

namespace {

MarkupDocument PreferencesWithSets(const std::string& sets)
{
    MarkupDocument document;
    // Another child comes before the sets, so LoadEffectSet must find EFFECT_SETS among the
    // children rather than take the first one.
    EXPECT_TRUE(document.SetDocument("<reference><DefaultImage>x</DefaultImage>" + sets + "</reference>"));
    EXPECT_TRUE(document.FindElement("reference"));
    EXPECT_TRUE(document.EnterElement());
    return document;
}

std::string SetsText(const EffectSet& set)
{
    MarkupDocument document;
    (void)document.SetDocument();
    document.AddElement("reference");
    document.EnterElement();
    SaveEffectSet(document, set);
    document.LeaveElement();
    const std::string& text = document.DocumentText();
    const std::size_t begin = text.find("<EFFECT_SETS>");
    const std::size_t end = text.find("</EFFECT_SETS>");
    // 14 is the length of "</EFFECT_SETS>", so the cut runs from the opening tag through the end
    // of the closing tag.
    return text.substr(begin, end + 14 - begin);
}

std::string Child(const char* name)
{
    // An empty setting element of the named kind, laid out as the writer lays out Random.
    return std::string("<TRANSITION_EFFECT_SETTING NAME=\"") + name + "\"/>";
}

} // namespace

// Three changes from the defaults must survive the round trip: new parameters on templates 3 and
// 5, and template 7 replaced by a Zoom. Comparing the re-saved text with the first text also shows
// that writing gives the same text after a read.
TEST(EffectSetStorage, WrittenSetReadsBackInOrder)
{
    EffectSet written(".");
    written.Template(3)->SetParams(1, 77);
    written.Template(5)->SetParams(1, 0);
    // Templates keep the file's order, whatever kinds stand where.
    ASSERT_TRUE(written.SetTemplate(7, NewTransition(TransitionKind::Zoom)));
    const std::string text = SetsText(written);

    EffectSet read(".");
    MarkupDocument document = PreferencesWithSets(text);
    ASSERT_TRUE(LoadEffectSet(document, read));
    for (int i = 0; i < EffectSet::kTemplateCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Template(i)->kind, written.Template(i)->kind);
        EXPECT_EQ(read.Template(i)->Params(), written.Template(i)->Params());
    }
    EXPECT_EQ(SetsText(read), text);
}

TEST(EffectSetStorage, DamagedSetsGiveTheDefaults)
{
    EffectSet defaults(".");
    const std::string full = SetsText(defaults);
    // Children as the writer lays them out: the text between one child's start and the next.
    const std::string tag = "<TRANSITION_EFFECT_SETTING";
    const std::size_t first = full.find(tag);
    // Everything from one child's start to the next child's start is exactly one child with its
    // trailing layout, so erasing that span removes a whole child.
    const std::size_t second = full.find(tag, first + 1);
    std::string eighteen = full;
    eighteen.erase(first, second - first);
    std::string twenty = full;
    // Putting a Random child in front of the 19 children gives twenty children.
    twenty.insert(first, Child("TRANSITION_EFFECT_RANDOM"));
    std::string unknown = eighteen;
    // The removed child's place is taken by a kind no table knows, so the count is back to 19 but
    // one entry is unreadable.
    unknown.insert(first, Child("TRANSITION_EFFECT_SPARKLE"));
    const struct {
        const char* what;
        std::string sets;
    } cases[] = {
        { "18 children", eighteen },
        { "20 children", twenty },
        { "an unknown kind among 19", unknown },
        { "no EFFECT_SETS", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectSet set(".");
        // Template 2 is changed before loading, so the comparison with the default text shows that
        // a failed load puts back all the defaults instead of keeping earlier or partly read
        // contents.
        set.Template(2)->SetParams(1);
        MarkupDocument document = PreferencesWithSets(c.sets);
        EXPECT_FALSE(LoadEffectSet(document, set));
        EXPECT_EQ(SetsText(set), full);
    }
}
