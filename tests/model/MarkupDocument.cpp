// Tests of the markup document: parsing and its error texts, the cursor, escaping, writing layout, files.
#include "model/MarkupDocument.h"

#include "model/MarkupFile.h"
#include "model/MarkupNumber.h"
#include "support/TempFolder.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace slidecaster;
namespace fs = std::filesystem;
using slidecaster::testing::ReadAll;
using slidecaster::testing::TempFolder;

namespace {

// Reads the whole file as raw bytes, so the comparison sees exactly what was written with no
// line-end translation; a file that cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes unchanged and truncates earlier content, so a test can plant exact sequences
// such as a byte-order mark or stale content before a save.
void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every position lies inside the text and the tree links stay in range.
::testing::AssertionResult PositionsConsistent(const MarkupDocument& doc)
{
    // The loop starts at entry 1, so entry 0 is never checked; every later entry must pass both
    // the offset and the link checks.
    const auto& p = doc.Positions();
    const auto size = static_cast<std::int64_t>(doc.DocumentText().size());
    for (std::size_t i = 1; i < p.size(); ++i) {
        const auto& e = p[i];
        // All four tag offsets must index a character of the text; a negative or past-the-end
        // value fails here, before the character reads below could run out of range.
        for (std::int32_t v : { e.startLeft, e.startRight, e.endLeft, e.endRight }) {
            if (v < 0 || v >= size)
                return ::testing::AssertionFailure()
                    << "entry " << i << " offset " << v << " outside " << size;
        }
        // The start tag must open with '<' and close with '>', and the end tag must close with
        // '>'; endLeft is only range-checked, not matched to a character.
        if (doc.DocumentText()[e.startLeft] != '<' || doc.DocumentText()[e.startRight] != '>'
            || doc.DocumentText()[e.endRight] != '>')
            return ::testing::AssertionFailure() << "entry " << i << " does not sit on its tags";
        // Each tree link must be a valid index into the table itself; a link of 0 passes, as does
        // any index up to the last entry.
        for (std::int32_t link : { e.parentIndex, e.firstChild, e.nextSibling }) {
            if (link < 0 || link >= static_cast<std::int32_t>(p.size()))
                return ::testing::AssertionFailure() << "entry " << i << " link " << link;
        }
    }
    // With empty text any entry past the first fails the range check, so after a failed parse this
    // succeeds only if the table holds at most one entry.
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MarkupDocument, ParseFailuresGiveTheirMessages)
{
    // Each input is paired with the whole LastError text it must produce, so any change to a
    // message's wording breaks the matching case.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "", "Empty document" }, { "just text", "Element tag not found" },
        { "<!-- only a comment -->", "Element tag not found" },
        { "<a><b></a>", "End tag does not correspond to b" }, { "<a>", "End tag of a element not found" },
        { "<a><b>text", "End tag of b element not found" },
        { "<a>text</a", "End tag not completed for element a" },
        { "<a>text</", "End tag not completed for element a" }, { "<a>text<", "Abrupt end within tag" },
        { "<a x=\"1", "End of tag not found" }, { "<a><\"b\"></a>", "Tag starts with quote" },
        { "<a><!-- open</a>", "Invalid node" }, { "<a><![CDATA[ x </a>", "Invalid node" },
        { "<?xml version=\"1.0\"", "Invalid node" },
        { "<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", "Invalid node" },
        { "<a>text<!x</a>", "End tag of a element not found" }, // the declaration swallows the end tag
    };
    // After every failure the document must report false, keep the message, stay not well formed
    // and hold no text, so nothing of a rejected parse remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MarkupDocument doc;
        EXPECT_FALSE(doc.SetDocument(c.text));
        EXPECT_EQ(doc.LastError(), c.error);
        EXPECT_FALSE(doc.IsWellFormed());
        EXPECT_EQ(doc.DocumentText(), "");
    }
}

TEST(MarkupDocument, ReadsTheSubsetItSupports)
{
    MarkupDocument doc;
    // The input mixes a declaration, a DOCTYPE with an internal subset, comments, a processing
    // instruction, CDATA, an unknown entity and text after the root, and all of it must parse.
    ASSERT_TRUE(doc.SetDocument("<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [ <!ELEMENT a ANY> ]>\r\n"
                                "<!-- before -->"
                                "<a><b/>plain text<!-- between --><c>x &amp; y &foo; &lt;&gt;&apos;&quot;</c>"
                                "<?pi stuff?><d x = '1' y=\"2\" w=3 v=\"a &amp; b\"/>"
                                "<e>  <![CDATA[1 < 2 & &amp;]]></e></a>trailing <z/>"))
        << doc.LastError();
    EXPECT_TRUE(doc.IsWellFormed());
    EXPECT_TRUE(PositionsConsistent(doc));
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.TagName(), "a");
    EXPECT_EQ(doc.ElementText(), ""); // it has children
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("c")); // skips b and the text
    // The five known entities are decoded, while the unknown &foo; is kept exactly as written.
    EXPECT_EQ(doc.ElementText(), "x & y &foo; <>'\"");
    EXPECT_FALSE(doc.FindElement("b")); // behind the cursor: the cursor stays on c
    EXPECT_EQ(doc.TagName(), "c");
    ASSERT_TRUE(doc.FindElement("d"));
    // Attributes are found in any order, with blanks around '=' and with either single or double
    // quotes.
    EXPECT_EQ(doc.Attribute("y"), "2");
    EXPECT_EQ(doc.Attribute("x"), "1");
    // An absent attribute returns an empty string, the same result as the unquoted w below.
    EXPECT_EQ(doc.Attribute("z"), "");
    EXPECT_EQ(doc.Attribute("w"), ""); // unquoted values are not recognised
    EXPECT_EQ(doc.Attribute("v"), "a & b");
    ASSERT_TRUE(doc.FindElement("e"));
    // CDATA content comes back verbatim, so its &amp; stays undecoded, and the blanks before the
    // section are not part of the text.
    EXPECT_EQ(doc.ElementText(), "1 < 2 & &amp;");
    EXPECT_FALSE(doc.FindElement("z")); // only the first top-level element is the root
    // The first LeaveElement returns to the root's level; the second fails because no level lies
    // above the root.
    EXPECT_TRUE(doc.LeaveElement());
    EXPECT_FALSE(doc.LeaveElement());
    // ResetPosition puts the cursor back before the root, so a FindElement with no name picks the
    // root again and its children can be walked from the start.
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement());
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.FindElement("b"));
}

TEST(MarkupDocument, NameMatching)
{
    MarkupDocument doc;
    ASSERT_TRUE(doc.SetDocument("<r><names/><Preference File=\"1\"/><name/></r>"));
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_TRUE(doc.FindElement("Preference File")); // the name goes on with a blank after the token
    // TagName reports only the token before the blank, not the whole searched text.
    EXPECT_EQ(doc.TagName(), "Preference");
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("name")); // not "names"
    // The last table entry sits on "<name/>", the final element in document order.
    EXPECT_EQ(doc.Positions()[doc.Positions().size() - 1].startLeft,
        static_cast<std::int32_t>(doc.DocumentText().find("<name/>")));
    EXPECT_FALSE(doc.FindElement("Name"));
}

TEST(MarkupDocument, WritesOneElementPerLineAndReadsItBack)
{
    MarkupDocument doc;
    // An empty text fails to parse, which leaves an empty document that AddElement can build on.
    EXPECT_FALSE(doc.SetDocument(""));
    // Into an empty document the root goes in as a self-closing tag followed by CRLF.
    ASSERT_TRUE(doc.AddElement("cutedvd"));
    EXPECT_FALSE(doc.AddElement("second")); // one root only, nothing changes
    EXPECT_EQ(doc.DocumentText(), "<cutedvd/>\r\n");
    ASSERT_TRUE(doc.EnterElement());
    // Adding the first child rewrites the root's self-closing tag as a start and end pair, with
    // each element on its own CRLF-terminated line.
    ASSERT_TRUE(doc.AddElement("name", "A"));
    EXPECT_EQ(doc.DocumentText(), "<cutedvd>\r\n<name>A</name>\r\n</cutedvd>\r\n");
    // In text, &, < and > are escaped while double quotes stay as they are, as the expected value
    // line shows.
    ASSERT_TRUE(doc.AddElement("value", "x & <y> \"q\""));
    ASSERT_TRUE(doc.AddElement("Preference File"));
    // This value is replaced at the later SetAttribute, so only path="2" reaches the written text.
    ASSERT_TRUE(doc.SetAttribute("path", "a'b\"c<&>"));
    // AddChildElement places the new element under the current one without moving the cursor into
    // it.
    ASSERT_TRUE(doc.AddChildElement("inner", "1"));
    ASSERT_TRUE(doc.AddChildElement("inner2"));
    ASSERT_TRUE(doc.SetAttribute("path", "2")); // current is still "Preference File"
    EXPECT_TRUE(doc.LeaveElement());
    // LeaveElement made the root current again, so tail becomes the root's last child, after the
    // Preference element.
    ASSERT_TRUE(doc.AddChildElement("tail"));
    EXPECT_TRUE(PositionsConsistent(doc));

    // The end tag carries only the first token "Preference", while the start tag keeps the full
    // "Preference File" text.
    const std::string expected = "<cutedvd>\r\n"
                                 "<name>A</name>\r\n"
                                 "<value>x &amp; &lt;y&gt; \"q\"</value>\r\n"
                                 "<Preference File path=\"2\">\r\n"
                                 "<inner>1</inner>\r\n"
                                 "<inner2/>\r\n"
                                 "</Preference>\r\n"
                                 "<tail/>\r\n"
                                 "</cutedvd>\r\n";
    EXPECT_EQ(doc.DocumentText(), expected);

    MarkupDocument back;
    // The written text must parse back, with entities decoded on read so the original value
    // returns.
    ASSERT_TRUE(back.SetDocument(doc.DocumentText())) << back.LastError();
    ASSERT_TRUE(back.FindElement("cutedvd"));
    ASSERT_TRUE(back.EnterElement());
    ASSERT_TRUE(back.FindElement("value"));
    EXPECT_EQ(back.ElementText(), "x & <y> \"q\"");
    ASSERT_TRUE(back.FindElement("Preference File"));
    EXPECT_EQ(back.Attribute("path"), "2");
    // Overwriting an existing attribute and reading it back returns the same characters, so
    // quotes, apostrophe, < and & survive escaping in both directions.
    ASSERT_TRUE(back.SetAttribute("path", "a'b\"c<&>"));
    EXPECT_EQ(back.Attribute("path"), "a'b\"c<&>");
    ASSERT_TRUE(back.EnterElement());
    ASSERT_TRUE(back.FindElement("inner"));
    EXPECT_EQ(back.ElementText(), "1");
    ASSERT_TRUE(back.AddElement("added", "3")); // after inner, before inner2
    ASSERT_TRUE(back.LeaveElement());
    ASSERT_TRUE(back.FindElement("tail"));
    EXPECT_TRUE(PositionsConsistent(back));
    // The inserted element gets its own CRLF line between its neighbours.
    EXPECT_NE(
        back.DocumentText().find("<inner>1</inner>\r\n<added>3</added>\r\n<inner2/>\r\n"), std::string::npos);

    MarkupDocument again;
    // A third parse proves the edited text is still well formed and that "Preference" alone finds
    // the element written as "Preference File".
    ASSERT_TRUE(again.SetDocument(back.DocumentText()));
    ASSERT_TRUE(again.FindElement("cutedvd"));
    ASSERT_TRUE(again.EnterElement());
    ASSERT_TRUE(again.FindElement("Preference"));
    ASSERT_TRUE(again.EnterElement());
    ASSERT_TRUE(again.FindElement("added"));
    EXPECT_EQ(again.ElementText(), "3");
}

TEST(MarkupDocument, AddChildToAnElementWithoutContentOrBeforeItsChildren)
{
    MarkupDocument doc;
    // b is an empty start and end pair, while c is self-closing with a blank before "/>".
    ASSERT_TRUE(doc.SetDocument("<a><b></b><c x=\"1\" /></a>"));
    ASSERT_TRUE(doc.FindElement("a"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("b"));
    // Adding into "<b></b>" puts a CRLF after the start tag and another after the new child, as
    // the expected text below shows.
    ASSERT_TRUE(doc.AddChildElement("in", "v"));
    ASSERT_TRUE(doc.FindElement("c"));
    // The new attribute goes after the existing ones and the old blank before "/>" stays, which
    // gives the two blanks in the expected text.
    ASSERT_TRUE(doc.SetAttribute("y", "2"));
    ASSERT_TRUE(doc.LeaveElement());
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement("a"));
    ASSERT_TRUE(doc.AddChildElement("first")); // the child cursor is before the first child
    // Only inserted pieces carry a CRLF; the original text between the tags is left as it was.
    EXPECT_EQ(doc.DocumentText(), "<a><first/>\r\n<b>\r\n<in>v</in>\r\n</b><c x=\"1\"  y=\"2\"/></a>");
    EXPECT_TRUE(PositionsConsistent(doc));
    MarkupDocument back;
    // The edited text must still parse.
    ASSERT_TRUE(back.SetDocument(doc.DocumentText())) << back.LastError();
}

TEST(MarkupDocument, HostileInputEndsInAMessage)
{
    // Builds 100000 start tags with no end tag; this must end with an error message.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<e>";
    // The balanced form closes every level after a single text character and must parse.
    std::string balanced = deep + "x";
    for (int i = 0; i < 100000; ++i)
        balanced += "</e>";

    // The fixed seed 7 gives the same 5 MB on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(5 * 1024 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    std::string angled(1024 * 1024, '<'); // every "<" starts an abrupt tag

    const struct {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        { "100000 levels, unclosed", deep, false },
        { "100000 levels, balanced", balanced, true },
        { "5 MB of random bytes", noise, false },
        { "only angle brackets", angled, false },
        { "binary with a zero byte", std::string("<a>\0</a>", 8), false },
        { "unclosed quote in end tag", "<a></a \"x>", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkupDocument doc;
        // A result of true must come with an empty error text and false with a message, and every
        // outcome must leave a consistent table.
        EXPECT_EQ(doc.SetDocument(c.text), c.ok);
        EXPECT_EQ(doc.LastError().empty(), c.ok);
        EXPECT_TRUE(PositionsConsistent(doc));
    }

    MarkupDocument doc;
    ASSERT_TRUE(doc.SetDocument(balanced));
    int depth = 0;
    // The count reaches 100000 only if entering the innermost e, which holds just text, succeeds
    // and the search inside it then fails.
    while (doc.FindElement("e") && doc.EnterElement())
        ++depth;
    EXPECT_EQ(depth, 100000);
}

TEST(MarkupFile, Utf16FileReadsAsItsUtf8Twin)
{
    TempFolder folder;
    const std::string utf8 = "<r v=\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x8E\xAC\">ok</r>";
    // The same text as FF FE little-endian UTF-16, with a surrogate pair for the clapper board.
    std::u16string wide = u"<r v=\"Grüß € \U0001F3AC\">ok</r>";
    // The FF FE mark comes first, then each 16-bit unit with its low byte first.
    std::string bytes = "\xFF\xFE";
    for (char16_t u : wide) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    WriteBytes(folder.path() / "wide.xml", bytes);
    MarkupDocument doc;
    ASSERT_TRUE(doc.LoadFile(folder.path() / "wide.xml", MarkupLengthCheck::RejectShortText))
        << doc.LastError();
    // The loaded text must equal the UTF-8 form byte for byte.
    EXPECT_EQ(doc.DocumentText(), utf8);

    // Without the mark the text stops at the first zero byte and is refused as too short.
    WriteBytes(folder.path() / "nomark.xml", bytes.substr(2));
    EXPECT_FALSE(doc.LoadFile(folder.path() / "nomark.xml", MarkupLengthCheck::RejectShortText));
    // A missing file fails under the default length check, and the message names the file.
    EXPECT_FALSE(doc.LoadFile(folder.path() / "missing.xml"));
    EXPECT_NE(doc.LastError().find("missing.xml"), std::string::npos);

    // Five bytes make two 16-bit units and one odd byte; the lone surrogate becomes the
    // replacement character and the odd trailing byte yields nothing.
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xD8"
                                        "A\x00"
                                        "B",
                  5)),
        "\xEF\xBF\xBD"
        "A"); // lone surrogate
}

TEST(MarkupFile, SaveLoadSaveRoundTripIsAtomic)
{
    TempFolder folder;
    const fs::path file = folder.path() / "doc.xml";
    MarkupDocument doc;
    ASSERT_TRUE(doc.AddElement("root"));
    ASSERT_TRUE(doc.SetAttribute("version", "1"));
    ASSERT_TRUE(doc.AddChildElement("item", "a & b"));
    // Stale content and mode 0640 are planted first, so the save has to replace the file while
    // keeping its mode.
    WriteBytes(file, "old content");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(doc.SaveFile(file)) << doc.LastError();
    const std::string first = ReadBytes(file);
    // The saved file holds exactly DocumentText.
    EXPECT_EQ(first, doc.DocumentText());

    MarkupDocument loaded;
    ASSERT_TRUE(loaded.LoadFile(file)) << loaded.LastError();
    // Loading and saving again must give the same bytes as the first save.
    ASSERT_TRUE(loaded.SaveFile(file));
    EXPECT_EQ(ReadBytes(file), first);

    struct stat st { };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // permissions kept across the rename
    // Counts the folder's entries; only doc.xml may remain after the two saves.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1u); // no temporary file left behind

    // A missing parent folder makes the save fail and leaves a message.
    EXPECT_FALSE(doc.SaveFile(folder.path() / "no such folder" / "doc.xml"));
    EXPECT_FALSE(doc.LastError().empty());
}

TEST(MarkupNumber, LocaleFreeUnderACommaDecimalLocale)
{
    // A locale that writes "2,5": an installed one, or one generated here from the system's sources.
    const char* names[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8" };
    const char* found = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    }
    TempFolder folder;
    // The fallback compiles a de_DE locale into the temporary folder, but only when the tool and
    // its sources are both present.
    if (!found && ::access("/usr/bin/localedef", X_OK) == 0 && fs::exists("/usr/share/i18n/locales/de_DE")) {
        const std::string command = "/usr/bin/localedef -i de_DE -f UTF-8 '"
            + (folder.path() / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", folder.path().c_str(), 1);
            if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
                found = "de_DE.UTF-8";
        }
    }
    if (!found)
        GTEST_SKIP() << "no comma-decimal locale is installed or can be generated";
    char buffer[16];
    // Checks that the active locale really writes a comma; otherwise the checks below would not
    // exercise anything locale-specific.
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    ASSERT_STREQ(buffer, "2,5") << "the locale " << found << " does not use a decimal comma";

    EXPECT_DOUBLE_EQ(ParseMarkupDouble("29.97"), 29.97);
    // Parsing skips leading blanks and stops at the first character that cannot belong to the
    // number.
    EXPECT_DOUBLE_EQ(ParseMarkupDouble(" 2.5x"), 2.5);
    EXPECT_EQ(FormatMarkupDouble(29.97), "29.97");
    EXPECT_EQ(FormatMarkupInt(-1234567), "-1234567");
    EXPECT_EQ(ParseMarkupInt(" -12abc"), -12);
    // A value beyond the int range clamps to 2147483647, the largest 32-bit int.
    EXPECT_EQ(ParseMarkupInt("99999999999"), 2147483647);
    // Input with no digits gives 0.
    EXPECT_EQ(ParseMarkupInt("x"), 0);
    EXPECT_DOUBLE_EQ(ParseMarkupDouble("nonsense"), 0.0);

    // Restores the C locale so later tests in the same process run under it.
    std::setlocale(LC_ALL, "C");
}
