// The program's own XML reader and writer: one text plus a table of element positions inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace slidecaster {

// Offsets into the document text of one element's tags and its links in the element tree.
struct ElementPosition {
    std::int32_t startLeft = 0; // "<" of the start tag
    std::int32_t startRight = 0; // ">" of the start tag
    std::int32_t endLeft = 0; // "<" of the end tag; the "/" (startRight - 1) for an empty element
    std::int32_t endRight = 0; // ">" of the end tag; startRight for an empty element
    std::int32_t reserved = 0; // always 0
    std::int32_t parentIndex = 0; // 0 at document level
    std::int32_t firstChild = 0; // 0 when none
    std::int32_t nextSibling = 0; // 0 when none
};

// Whether a loader rejects a text shorter than (file size / 2) - 20 bytes, the sign of a wide file
// without its FF FE mark. The preferences and profile loaders check it, the project loader does not.
enum class MarkupLengthCheck { None, RejectShortText };

// A practical subset of XML: elements, quoted attributes, the five predefined entities, CDATA as element
// content; comments, processing instructions and a document type declaration are skipped. The text is
// UTF-8; names compare byte-wise and case-sensitively. Parsing is iterative and linear in the text, so
// hostile input (deep nesting, truncation, garbage) ends in a false result with a message.
// Not thread-safe; one document per thread.
class MarkupDocument {
public:
    MarkupDocument();

    // Replaces the text (up to its first zero byte), resets the cursor and parses. False with LastError()
    // set when the text is empty or does not parse; the document is then empty and AddElement can fill it.
    [[nodiscard]] bool SetDocument(std::string_view text = {});
    // True when the document has a root element.
    bool IsWellFormed() const { return positions_[0].firstChild != 0; }

    void ResetPosition();
    // Searches forward among the siblings after the current element (or from the first element under the
    // parent) for an element whose tag matches `name`; an empty name matches any element. A name matches
    // a tag token equal to its first bytes when it ends there or goes on with ' ', '=', '/' or '['.
    // On failure the cursor stays where it was.
    bool FindElement(std::string_view name = {});
    bool EnterElement();
    bool LeaveElement();

    std::string TagName() const; // empty when there is no current element
    std::string ElementText() const; // unescaped character data, or a CDATA section
    std::string Attribute(std::string_view name) const; // unescaped quoted value, empty when absent
    bool SetAttribute(std::string_view name, std::string_view value);

    // Appends an element after the current one at the parent's level; it becomes current. False when it
    // would be a second root. An empty value writes an empty-element tag. Names are written verbatim.
    bool AddElement(std::string_view name, std::string_view value = {});
    // Appends an element inside the current one after its current child; it becomes the child.
    bool AddChildElement(std::string_view name, std::string_view value = {});

    const std::string& DocumentText() const { return text_; }
    const std::string& LastError() const { return lastError_; }

    // Reads a markup file (FF FE marked UTF-16 becomes UTF-8) and parses it. False with LastError() set
    // when the file cannot be read, is rejected by `check` or does not parse.
    [[nodiscard]] bool LoadFile(
        const std::filesystem::path& path, MarkupLengthCheck check = MarkupLengthCheck::None);
    // Writes the text through a temporary file in the same folder renamed over `path`.
    [[nodiscard]] bool SaveFile(const std::filesystem::path& path);

    // Read access for tests and tools: entry 0 stands for the document.
    const std::vector<ElementPosition>& Positions() const { return positions_; }

private:
    bool Parse();
    bool Fail(std::string message);
    std::string_view TagToken(std::int32_t entry) const;
    bool IsEmptyElement(std::int32_t entry) const;
    std::int32_t Insert(
        std::int32_t parent, std::int32_t after, std::string_view name, std::string_view value);
    void Shift(std::size_t from, std::int64_t delta, std::int32_t except);

    std::string text_;
    std::string lastError_;
    std::vector<ElementPosition> positions_;
    std::int32_t parent_ = 0;
    std::int32_t current_ = 0;
    std::int32_t child_ = 0;
    std::int32_t nextFree_ = 1;
    std::int32_t onElement_ = 0;
};

// Escaping for element text ("<", "&", ">") and attribute values (also both quotes).
std::string EscapeMarkupText(std::string_view text);
std::string EscapeMarkupAttribute(std::string_view text);
// Replaces the five predefined entities; any other "&" stays as it is.
std::string UnescapeMarkup(std::string_view text);

} // namespace slidecaster
