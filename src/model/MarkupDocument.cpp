// The markup document: an iterative parser over one text, a cursor over the element tree, in-place edits.
#include "model/MarkupDocument.h"

#include "model/MarkupFile.h"

#include <algorithm>
#include <limits>

namespace slidecaster {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Offsets are 32-bit; keep room for the inserts that may follow.
constexpr std::size_t kMaxText = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 16;

// Only these four bytes count as white space; any other control byte is part of a token.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Each delimiter becomes a one-byte token of its own; quotes are not delimiters, so a quote inside
// an unquoted run stays in that token.
bool IsDelimiter(char c)
{
    return IsSpace(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!';
}

// One token found by ReadToken; offsets are into the whole text, so callers can resume at `next`.
struct Token {
    // False when only white space lies before the limit; `next` is then the limit.
    bool found = false;
    char quote = 0; // the opening quote, 0 for an unquoted token
    bool closed = true; // false when a quoted token ran to the limit
    std::size_t start = 0; // first byte of the content (after an opening quote)
    std::size_t length = 0;
    std::size_t next = 0; // first byte after the token (after a closing quote)

    // The content without its quotes.
    std::string_view In(std::string_view text) const { return text.substr(start, length); }
    // True only for an unquoted one-byte token, so a quoted ">" never ends a tag.
    bool Is(std::string_view text, char c) const
    {
        return found && !quote && length == 1 && text[start] == c;
    }
};

// Reads one token in [pos, limit). UTF-8 lead and continuation bytes are never delimiters, so stepping
// byte-wise steps over multi-byte characters whole.
Token ReadToken(std::string_view text, std::size_t pos, std::size_t limit)
{
    // A limit past the text is clamped, so callers may pass any bound.
    limit = std::min(limit, text.size());
    while (pos < limit && IsSpace(text[pos]))
        ++pos;
    Token t;
    if (pos >= limit) {
        t.next = limit;
        return t;
    }
    t.found = true;
    const char c = text[pos];
    if (c == '"' || c == '\'') {
        t.quote = c;
        t.start = pos + 1;
        // Searching a prefix cut at `limit` keeps a closing quote beyond the limit from being
        // found, which is what lets FindAttributeValue stop at the tag's end.
        const std::size_t close = text.substr(0, limit).find(c, pos + 1);
        if (close == npos) {
            t.closed = false;
            t.length = limit - t.start;
            t.next = limit;
        } else {
            t.length = close - t.start;
            t.next = close + 1;
        }
        return t;
    }
    t.start = pos;
    if (IsDelimiter(c)) {
        t.length = 1;
        t.next = pos + 1;
        return t;
    }
    // An unquoted run ends at the first delimiter, for example "item" in "item/>".
    std::size_t end = pos;
    while (end < limit && !IsDelimiter(text[end]))
        ++end;
    t.length = end - pos;
    t.next = end;
    return t;
}

// A candidate tag (or attribute) token matches a wanted name when it equals the name's first bytes and the
// name ends there or goes on with one of " =/[". An empty wanted name matches anything.
bool NameMatches(std::string_view candidate, std::string_view wanted)
{
    // This lets FindElement() with no name step to the next element of any tag.
    if (wanted.empty())
        return true;
    // The candidate must be a leading part of the wanted name: candidate "item" matches "item" and
    // "item list", but "it" does not match "item" (next byte 'e'), and "EFFECT" does not match
    // "EFFECT_SETS" (next byte '_').
    if (candidate.size() > wanted.size() || wanted.compare(0, candidate.size(), candidate) != 0)
        return false;
    if (candidate.size() == wanted.size())
        return true;
    const char c = wanted[candidate.size()];
    return c == ' ' || c == '=' || c == '/' || c == '[';
}

// Skips a node whose "!" or "?" is at `p`; on success `end` is the first byte after it.
bool SkipNode(std::string_view text, std::size_t p, std::size_t& end)
{
    // Finds the terminator from `from`; false when `from` is past the end or the terminator is
    // missing, so an unterminated node is an error.
    auto after = [&](std::string_view terminator, std::size_t from) {
        if (from > text.size())
            return false;
        const std::size_t at = text.find(terminator, from);
        if (at == npos)
            return false;
        end = at + terminator.size();
        return true;
    };
    // A processing instruction ends at the first "?>".
    if (text[p] == '?')
        return after("?>", p + 1);
    // Any "![" is taken as a CDATA section, ending at the first "]]>".
    if (p + 1 < text.size() && text[p + 1] == '[')
        return after("]]>", p + 2);
    // A comment's search starts after "!--", so in "<!---->" the closing "-->" is found right
    // after the opening.
    if (p + 1 < text.size() && text[p + 1] == '-')
        return after("-->", p + 3);
    // Document type declaration: the first ">" token outside brackets; brackets nest.
    std::int64_t depth = 0;
    std::size_t pos = p + 1;
    for (;;) {
        const Token t = ReadToken(text, pos, text.size());
        if (!t.found)
            return false;
        if (!t.quote) {
            if (t.Is(text, '>') && depth <= 0) {
                end = t.next;
                return true;
            }
            for (char c : t.In(text)) {
                if (c == '[')
                    ++depth;
                else if (c == ']')
                    --depth;
            }
        }
        pos = t.next;
    }
}

// NoTag means no "<" remains; Error carries a message for Fail.
enum class ScanKind { StartTag, EndTag, NoTag, Error };

struct Scan {
    ScanKind kind = ScanKind::NoTag;
    std::size_t lt = 0; // the "<"
    std::size_t gt = 0; // the ">" of a start tag
    const char* error = nullptr;
};

// Finds the next start or end tag from `pos`, skipping comments, processing instructions, CDATA sections
// and document type declarations.
Scan ScanNext(std::string_view text, std::size_t pos)
{
    // Skipped nodes loop back, so a run of comments before a tag costs no recursion.
    for (;;) {
        const std::size_t lt = text.find('<', pos);
        if (lt == npos)
            return {};
        // White space after "<" is skipped, so "< a>" is read as a start tag.
        const Token t = ReadToken(text, lt + 1, text.size());
        if (!t.found)
            return { ScanKind::Error, lt, 0, "Abrupt end within tag" };
        if (t.quote)
            return { ScanKind::Error, lt, 0, "Tag starts with quote" };
        // For "!" and "?" the token is that single delimiter, so `t.start` is its offset for
        // SkipNode.
        const char c = text[t.start];
        if (c == '!' || c == '?') {
            std::size_t end = 0;
            if (!SkipNode(text, t.start, end))
                return { ScanKind::Error, lt, 0, "Invalid node" };
            pos = end;
            continue;
        }
        // The end tag's name and ">" are read by Parse; only the "<" is reported.
        if (c == '/')
            return { ScanKind::EndTag, lt, 0, nullptr };
        // The first ">" after the name token ends the start tag.
        const std::size_t gt = text.find('>', t.next);
        if (gt == npos)
            return { ScanKind::Error, lt, 0, "End of tag not found" };
        return { ScanKind::StartTag, lt, gt, nullptr };
    }
}

// Only the first "%s" is replaced; no other printf specifiers are handled.
std::string Format(const char* format, std::string_view name)
{
    std::string out(format);
    const std::size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

// Narrowing is within range because texts longer than kMaxText are refused before any offset is
// stored.
std::int32_t I32(std::size_t v)
{
    return static_cast<std::int32_t>(v);
}

// Text escapes <, & and >; attribute values also both quotes.
std::string Escape(std::string_view text, bool quotes)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += quotes ? "&apos;" : "'";
            break;
        case '"':
            out += quotes ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string EscapeMarkupText(std::string_view text)
{
    return Escape(text, false);
}

std::string EscapeMarkupAttribute(std::string_view text)
{
    return Escape(text, true);
}

// One left-to-right pass, so "&amp;lt;" becomes "&lt;" and not "<"; numeric references such as
// "&#60;" are copied unchanged.
std::string UnescapeMarkup(std::string_view text)
{
    static constexpr struct {
        std::string_view entity;
        char c;
    } kEntities[]
        = { { "&lt;", '<' }, { "&amp;", '&' }, { "&gt;", '>' }, { "&apos;", '\'' }, { "&quot;", '"' } };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& e : kEntities) {
                // The comparison is clipped at the end of the text, so a trailing "&l" matches
                // nothing and is copied.
                if (text.compare(i, e.entity.size(), e.entity) == 0) {
                    out += e.c;
                    i += e.entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += text[i++];
    }
    return out;
}

// Entry 0 stands for the document, which lets index 0 mean "none" in every link field and cursor
// slot.
MarkupDocument::MarkupDocument()
    : positions_(1)
{
}

// Leaves an empty document with a fresh table and cursor, so AddElement can still build a new one;
// returning false lets callers write `return Fail(...)`.
bool MarkupDocument::Fail(std::string message)
{
    lastError_ = std::move(message);
    text_.clear();
    positions_.assign(1, ElementPosition {});
    nextFree_ = 1;
    ResetPosition();
    return false;
}

bool MarkupDocument::SetDocument(std::string_view text)
{
    // When there is no zero byte, find yields npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    text_.assign(text);
    lastError_.clear();
    positions_.assign(1, ElementPosition {});
    nextFree_ = 1;
    ResetPosition();
    // Checked after the cut, so a text starting with a zero byte is reported as empty.
    if (text_.empty())
        return Fail("Empty document");
    if (text_.size() > kMaxText)
        return Fail("Document too large");
    return Parse();
}

bool MarkupDocument::Parse()
{
    const std::string_view text = text_;
    // A guess of one element per 64 bytes of text, to limit reallocations.
    positions_.reserve(text.size() / 64 + 8);

    // Appends an entry for a start tag; a tag ending in "/>" gets the empty-element offsets at
    // once, any other keeps end offsets 0 until its end tag is read.
    auto newEntry = [&](const Scan& s, std::int32_t parent) {
        ElementPosition p;
        p.startLeft = I32(s.lt);
        p.startRight = I32(s.gt);
        if (text[s.gt - 1] == '/') {
            p.endLeft = I32(s.gt - 1);
            p.endRight = I32(s.gt);
        }
        p.parentIndex = parent;
        positions_.push_back(p);
        nextFree_ = I32(positions_.size());
        return I32(positions_.size() - 1);
    };

    Scan s = ScanNext(text, 0);
    if (s.kind == ScanKind::Error)
        return Fail(s.error);
    // No "<" at all, for example plain text, is refused here.
    if (s.kind != ScanKind::StartTag)
        return Fail("Element tag not found");
    const std::int32_t root = newEntry(s, 0);
    positions_[0].firstChild = root;
    // Text after an empty root is never scanned.
    if (IsEmptyElement(root))
        return true; // only the first element at document level is read

    // Elements whose children are being read, innermost last; no recursion, however deep the nesting.
    struct Open {
        std::int32_t entry;
        std::int32_t lastChild;
    };
    // Each open element remembers its last child (0 for none), so new children are linked in
    // document order.
    std::vector<Open> open { { root, 0 } };
    std::size_t pos = s.gt + 1;
    // The loop ends when the root's end tag pops the last entry; text after the root is not
    // scanned.
    while (!open.empty()) {
        s = ScanNext(text, pos);
        const std::int32_t parent = open.back().entry;
        switch (s.kind) {
        case ScanKind::Error:
            return Fail(s.error);
        case ScanKind::NoTag:
            // Running out of tags while elements are open names the innermost one.
            return Fail(Format("End tag of %s element not found", TagToken(parent)));
        case ScanKind::StartTag: {
            const std::int32_t e = newEntry(s, parent);
            if (open.back().lastChild)
                positions_[open.back().lastChild].nextSibling = e;
            else
                positions_[parent].firstChild = e;
            open.back().lastChild = e;
            // An empty element has no content, so it is linked but never opened.
            if (!IsEmptyElement(e))
                open.push_back({ e, 0 });
            // Character data between tags is not stored; ElementText reads it back later from the
            // offsets.
            pos = s.gt + 1;
            break;
        }
        case ScanKind::EndTag: {
            const std::string_view name = TagToken(parent);
            const Token slash = ReadToken(text, s.lt + 1, text.size());
            if (!slash.found)
                return Fail(Format("End tag not completed for element %s", name));
            if (!slash.Is(text, '/'))
                return Fail(Format("Expecting end tag of element %s", name));
            Token t = ReadToken(text, slash.next, text.size());
            if (!t.found)
                return Fail(Format("End tag not completed for element %s", name));
            // The end tag token must be a leading part of the open tag token, so "<a[1]>" is
            // closed by "</a>".
            if (!NameMatches(t.In(text), name))
                return Fail(Format("End tag does not correspond to %s", name));
            // Any tokens between the end tag's name and its ">" are skipped.
            do {
                t = ReadToken(text, t.next, text.size());
                if (!t.found)
                    return Fail(Format("End tag not completed for element %s", name));
            } while (!t.Is(text, '>'));
            // endRight is the ">" of the end tag, matching the layout in ElementPosition.
            positions_[parent].endLeft = I32(s.lt);
            positions_[parent].endRight = I32(t.start);
            open.pop_back();
            pos = t.next;
            break;
        }
        }
    }
    return true;
}

std::string_view MarkupDocument::TagToken(std::int32_t entry) const
{
    // Entry 0 and any index outside the table give an empty name.
    if (entry <= 0 || entry >= I32(positions_.size()))
        return {};
    const ElementPosition& p = positions_[entry];
    // The limit is the start tag's ">", so in "<item/>" the token stops at "/" and gives "item".
    const Token t
        = ReadToken(text_, static_cast<std::size_t>(p.startLeft) + 1, static_cast<std::size_t>(p.startRight));
    if (!t.found)
        return {};
    return t.In(text_);
}

// Relies on the layout newEntry and Insert write; an element whose end tag is still unread has
// endLeft 0 while startRight is at least 2, so it never looks empty.
bool MarkupDocument::IsEmptyElement(std::int32_t entry) const
{
    const ElementPosition& p = positions_[entry];
    return p.endLeft == p.startRight - 1 && p.endRight == p.startRight;
}

void MarkupDocument::ResetPosition()
{
    // Back at document level, before the root.
    parent_ = current_ = child_ = 0;
    onElement_ = 0;
}

bool MarkupDocument::FindElement(std::string_view name)
{
    // With no current element the search starts at the parent's first child, otherwise after the
    // current one.
    std::int32_t e = current_ ? positions_[current_].nextSibling : positions_[parent_].firstChild;
    for (; e != 0; e = positions_[e].nextSibling) {
        if (NameMatches(TagToken(e), name)) {
            current_ = e;
            // A newly found element has no remembered child, so entering it starts before its
            // first child.
            child_ = 0;
            onElement_ = 1;
            return true;
        }
    }
    return false;
}

// False at document level with nothing current; otherwise the remembered child (set by
// LeaveElement, else 0) becomes current, so a FindElement after entering resumes after it.
bool MarkupDocument::EnterElement()
{
    if (current_ == 0)
        return false;
    parent_ = current_;
    current_ = child_;
    child_ = 0;
    onElement_ = current_ != 0;
    return true;
}

bool MarkupDocument::LeaveElement()
{
    if (parent_ == 0)
        return false;
    // Remembering the element we leave lets a later EnterElement resume after it; at document
    // level this fails and nothing moves.
    child_ = current_;
    current_ = parent_;
    parent_ = positions_[parent_].parentIndex;
    onElement_ = 1;
    return true;
}

std::string MarkupDocument::TagName() const
{
    return std::string(TagToken(current_));
}

std::string MarkupDocument::ElementText() const
{
    if (current_ == 0)
        return {};
    const ElementPosition& p = positions_[current_];
    // An element with children, or an empty one, has no text of its own.
    if (p.firstChild != 0 || IsEmptyElement(current_))
        return {};
    const std::size_t begin = static_cast<std::size_t>(p.startRight) + 1;
    const std::size_t end = static_cast<std::size_t>(p.endLeft);
    // For example "<a></a>" has nothing between its tags.
    if (end <= begin)
        return {};
    const std::string_view content = std::string_view(text_).substr(begin, end - begin);
    std::size_t s = 0;
    while (s < content.size() && IsSpace(content[s]))
        ++s;
    constexpr std::string_view kOpen = "<![CDATA[";
    // Twelve bytes is the length of "<![CDATA[]]>", so even an empty section qualifies; its
    // content is returned raw and anything after "]]>" is dropped, while an unclosed section falls
    // through to plain unescaping.
    if (content.size() - s > 11 && content.compare(s, kOpen.size(), kOpen) == 0) {
        const std::size_t close = content.find("]]>", s + kOpen.size());
        if (close != npos)
            return std::string(content.substr(s + kOpen.size(), close - s - kOpen.size()));
    }
    // Surrounding white space is kept: "<v> a&amp;b </v>" gives " a&b ".
    return UnescapeMarkup(content);
}

namespace {

// The quoted value token of attribute `name` in the start tag, if any. The walk stops before the ">" (the
// "/" of an empty element), so an unclosed quote never swallows the tag's own end.
Token FindAttributeValue(std::string_view text, const ElementPosition& p, std::string_view name)
{
    // The same empty-element test as IsEmptyElement, written out because this helper is outside
    // the class.
    const bool empty = p.endLeft == p.startRight - 1 && p.endRight == p.startRight;
    // The limit is exclusive: for "<a x='1'/>" it is the "/" and for "<a x='1'>" the ">".
    const std::size_t limit = static_cast<std::size_t>(empty ? p.endLeft : p.startRight);
    // The tag name is skipped before looking at attributes.
    const Token tag = ReadToken(text, static_cast<std::size_t>(p.startLeft) + 1, limit);
    if (!tag.found)
        return {};
    std::size_t pos = tag.next;
    for (;;) {
        const Token t = ReadToken(text, pos, limit);
        if (!t.found || t.Is(text, '/') || t.Is(text, '>') || t.Is(text, '?'))
            return {};
        // The two tokens after a matching unquoted name are taken as the separator and the value,
        // and the value counts only when quoted; in `<s a="1" b='2'>` asking for "b" passes "a",
        // "=" and the quoted "1" and returns the token for 2.
        if (!t.quote && NameMatches(t.In(text), name)) {
            const Token equals = ReadToken(text, t.next, limit);
            const Token value = ReadToken(text, equals.next, limit);
            if (equals.found && value.found && value.quote)
                return value;
        }
        pos = t.next;
    }
}

} // namespace

std::string MarkupDocument::Attribute(std::string_view name) const
{
    if (current_ == 0)
        return {};
    const Token value = FindAttributeValue(text_, positions_[current_], name);
    if (!value.found)
        return {};
    return UnescapeMarkup(value.In(text_));
}

// Every stored offset at or after `from` moves by `delta`, including one exactly at `from`; entry
// 0 is skipped and so is `except`, whose offsets the caller sets itself.
void MarkupDocument::Shift(std::size_t from, std::int64_t delta, std::int32_t except)
{
    const std::int64_t at = static_cast<std::int64_t>(from);
    for (std::size_t i = 1; i < positions_.size(); ++i) {
        if (I32(i) == except)
            continue;
        ElementPosition& p = positions_[i];
        for (std::int32_t* v : { &p.startLeft, &p.startRight, &p.endLeft, &p.endRight }) {
            if (*v >= at)
                *v = static_cast<std::int32_t>(*v + delta);
        }
    }
}

bool MarkupDocument::SetAttribute(std::string_view name, std::string_view value)
{
    if (current_ == 0)
        return false;
    // Copied, because Shift below changes the stored entry.
    const ElementPosition p = positions_[current_];
    const std::string escaped = EscapeMarkupAttribute(value);
    const Token old = FindAttributeValue(text_, p, name);
    std::size_t from = 0;
    std::size_t to = 0;
    std::string insert;
    // An existing value is replaced between its quotes; a value left unclosed gets its own quote
    // appended so the tag ends after it.
    if (old.found) {
        from = old.start;
        to = old.start + old.length;
        insert = escaped;
        if (!old.closed)
            insert += old.quote;
    } else {
        // A new attribute goes before the "/" or ">": for "<a/>" (endLeft 2, startRight 3) adding
        // x="1" inserts six bytes at 2, and Shift moves endLeft to 8 and startRight and endRight
        // to 9, so the element stays empty.
        from = to = static_cast<std::size_t>(IsEmptyElement(current_) ? p.endLeft : p.startRight);
        insert.reserve(name.size() + escaped.size() + 4);
        insert.append(" ").append(name).append("=\"").append(escaped).append("\"");
    }
    // Refused before any change when the result would pass kMaxText, so the text and offsets stay
    // as they were.
    if (text_.size() - (to - from) + insert.size() > kMaxText)
        return false;
    text_.replace(from, to - from, insert);
    // For `<a x="1">` with x set to "22", offsets from 7 (the closing quote) move by one, so
    // startRight goes from 8 to 9.
    Shift(to, static_cast<std::int64_t>(insert.size()) - static_cast<std::int64_t>(to - from), 0);
    return true;
}

std::int32_t MarkupDocument::Insert(
    std::int32_t parent, std::int32_t after, std::string_view name, std::string_view value)
{
    // A new document-level element is accepted only when the document has no root yet.
    if (parent == 0 && positions_[0].firstChild != 0)
        return 0; // a second root
    std::string element;
    const std::string escaped = EscapeMarkupText(value);
    element.reserve(2 * name.size() + escaped.size() + 8);
    // Every element written ends with CRLF, so consecutive inserts land on separate lines.
    if (value.empty()) {
        element.append("<").append(name).append("/>\r\n");
    } else {
        element.append("<").append(name).append(">").append(escaped).append("</").append(name).append(
            ">\r\n");
    }

    std::size_t at = 0; // where the text goes in
    std::size_t replaced = 0; // bytes it replaces (the "/" of an opened empty parent)
    std::string insert;
    bool asFirstChild = false;
    bool opensParent = false;
    // After a sibling, white space following its ">" is passed over when a tag or the end follows,
    // so the new element goes after the sibling's line break; when text follows, it goes right
    // after the ">".
    if (after != 0) {
        at = static_cast<std::size_t>(positions_[after].endRight) + 1;
        std::size_t q = at;
        while (q < text_.size() && IsSpace(text_[q]))
            ++q;
        if (q == text_.size() || text_[q] == '<')
            at = q;
        insert = element;
    } else if (parent == 0) {
        at = text_.size();
        insert = element;
    } else if (positions_[parent].firstChild != 0) {
        at = static_cast<std::size_t>(positions_[positions_[parent].firstChild].startLeft);
        insert = element;
        asFirstChild = true;
    } else if (IsEmptyElement(parent)) {
        // "<p/>" becomes "<p>\r\n<new/>\r\n</p>": the "/" turns into ">\r\n", the element and "</p", and
        // the parent's own ">" closes the new end tag.
        opensParent = true;
        asFirstChild = true;
        // Traced on "<p/>" at offset 0: the "/" at 2 is replaced by 14 bytes, giving
        // "<p>\r\n<new/>\r\n</p>"; the parent gets startRight 2, endLeft 5 + 8 = 13 and endRight 3
        // + 13 = 16.
        at = static_cast<std::size_t>(positions_[parent].endLeft);
        replaced = 1;
        insert.append(">\r\n").append(element).append("</").append(TagToken(parent));
    } else {
        asFirstChild = true;
        at = static_cast<std::size_t>(positions_[parent].endLeft);
        // For "<p></p>" a line break is put first, giving "<p>\r\n<c/>\r\n</p>".
        if (positions_[parent].endLeft == positions_[parent].startRight + 1)
            insert = "\r\n";
        insert += element;
    }
    if (text_.size() - replaced + insert.size() > kMaxText)
        return 0;

    // The new element starts after the prefix: ">\r\n" when the parent is opened, otherwise the
    // optional CRLF.
    const std::size_t start = opensParent ? at + 3 : at + (insert.size() - element.size());
    text_.replace(at, replaced, insert);
    const std::int64_t delta = static_cast<std::int64_t>(insert.size()) - static_cast<std::int64_t>(replaced);
    if (opensParent) {
        ElementPosition& p = positions_[parent];
        const std::int32_t oldRight = p.startRight;
        // The parent is excluded because its offsets are set from the trace above, not shifted.
        Shift(at + 1, delta, parent);
        p.startRight = I32(at);
        p.endLeft = I32(start + element.size());
        p.endRight = I32(oldRight + delta);
    } else {
        // Offsets at the insertion point move too, so the parent's end tag or a following
        // sibling's "<" keeps pointing at the same byte.
        Shift(at, delta, 0);
    }

    ElementPosition e;
    e.startLeft = I32(start);
    if (value.empty()) {
        // For "<v/>" at 0 the "/" is at 2 and the ">" at 3; for "<v>ab</v>" at 0, startRight is 2,
        // endLeft 5 and endRight 5 + 2 + 1 = 8.
        e.endLeft = I32(start + 1 + name.size());
        e.startRight = e.endRight = e.endLeft + 1;
    } else {
        e.startRight = I32(start + 1 + name.size());
        e.endLeft = I32(static_cast<std::size_t>(e.startRight) + 1 + escaped.size());
        e.endRight = I32(static_cast<std::size_t>(e.endLeft) + 2 + name.size());
    }
    e.parentIndex = parent;
    // A document-level element or a first child goes to the head of the parent's list; otherwise
    // it is spliced right after `after`.
    if (asFirstChild || parent == 0) {
        e.nextSibling = positions_[parent].firstChild;
    } else {
        e.nextSibling = positions_[after].nextSibling;
    }
    positions_.push_back(e);
    const std::int32_t index = I32(positions_.size() - 1);
    nextFree_ = index + 1;
    if (asFirstChild || parent == 0)
        positions_[parent].firstChild = index;
    else
        positions_[after].nextSibling = index;
    return index;
}

bool MarkupDocument::AddElement(std::string_view name, std::string_view value)
{
    // The new element is placed after the current one at the parent's level; on failure the cursor
    // does not move.
    const std::int32_t e = Insert(parent_, current_, name, value);
    if (e == 0)
        return false;
    current_ = e;
    child_ = 0;
    onElement_ = 1;
    return true;
}

bool MarkupDocument::AddChildElement(std::string_view name, std::string_view value)
{
    if (current_ == 0)
        return false;
    // The current element stays; advancing the child makes consecutive calls add children in
    // order.
    const std::int32_t e = Insert(current_, child_, name, value);
    if (e == 0)
        return false;
    child_ = e;
    return true;
}

bool MarkupDocument::LoadFile(const std::filesystem::path& path, MarkupLengthCheck check)
{
    MarkupFileText file = ReadMarkupFile(path);
    // The reader's message becomes LastError() and the document is left empty.
    if (!file.ok)
        return Fail(file.error);
    if (check == MarkupLengthCheck::RejectShortText && !HasPlausibleLength(file))
        return Fail("Text shorter than its file: " + path.string());
    return SetDocument(file.text);
}

bool MarkupDocument::SaveFile(const std::filesystem::path& path)
{
    // Only bytes up to the first zero byte are written; on failure the text and cursor are kept
    // and only LastError() changes.
    const std::string_view bytes = std::string_view(text_).substr(0, text_.find('\0'));
    std::string error;
    if (!WriteFileAtomically(path, bytes, &error)) {
        lastError_ = error;
        return false;
    }
    return true;
}

} // namespace slidecaster
