// libFuzzer target: any bytes as a markup document (or as a UTF-16 file body), then a walk and some edits.
#include "model/MarkupDocument.h"
#include "model/MarkupFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace slidecaster;

namespace {

// Every offset inside the text, every link inside the table: anything else is a fault.
void CheckPositions(const MarkupDocument& doc)
{
    const auto& p = doc.Positions();
    const auto size = static_cast<std::int64_t>(doc.DocumentText().size());
    for (std::size_t i = 1; i < p.size(); ++i) {
        for (std::int32_t v : { p[i].startLeft, p[i].startRight, p[i].endLeft, p[i].endRight }) {
            if (v < 0 || v >= size)
                std::abort();
        }
        for (std::int32_t link : { p[i].parentIndex, p[i].firstChild, p[i].nextSibling }) {
            if (link < 0 || link >= static_cast<std::int32_t>(p.size()))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        text = Utf16LeToUtf8(bytes.substr(2));
    else
        text.assign(bytes);

    MarkupDocument doc;
    if (!doc.SetDocument(text)) {
        if (doc.LastError().empty())
            std::abort();
        CheckPositions(doc);
        return 0;
    }
    CheckPositions(doc);

    // Walk the whole tree depth-first with the cursor, reading everything there is to read.
    std::size_t budget = 100000;
    int depth = 0;
    bool edited = false;
    while (budget-- > 0) {
        if (doc.FindElement()) {
            (void)doc.TagName();
            (void)doc.ElementText();
            (void)doc.Attribute("x");
            (void)doc.Attribute("");
            if (!edited && depth == 1) {
                // One edit per input: an attribute and a child, then the edited text is read again. Odd
                // tags ("<b x=\"1\"//>") need not survive an edit, so only safety is checked here.
                edited = true;
                doc.SetAttribute("x", "a<&>'\"");
                doc.AddChildElement("added", "v&");
                CheckPositions(doc);
                MarkupDocument again;
                (void)again.SetDocument(doc.DocumentText());
                CheckPositions(again);
            }
            if (doc.EnterElement())
                ++depth;
        } else if (doc.LeaveElement()) {
            --depth;
        } else {
            break;
        }
    }
    return 0;
}
