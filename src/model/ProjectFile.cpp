// The project file: writing the element tree and reading it back through the model operations.
#include "model/ProjectFile.h"

#include "model/MarkupDocument.h"
#include "model/MarkupFile.h"
#include "model/MarkupNumber.h"
#include "model/PictureFile.h"
#include "model/Preferences.h"
#include "model/TransitionStorage.h"

#include <algorithm>
#include <map>

namespace slidecaster {
namespace {

// Every number in the file goes through FormatMarkupInt, and the reader's Int() parses it back
// with ParseMarkupInt.
std::string Number(std::int64_t value)
{
    return FormatMarkupInt(value);
}

// Text up to the first zero byte, at most `limit` bytes, never ending inside a UTF-8 character.
std::string CutText(std::string_view text, std::size_t limit)
{
    // The cut at the first zero byte comes first, so the limit counts only the bytes before it.
    // With no zero byte, find returns npos and substr keeps the whole view.
    text = text.substr(0, text.find('\0'));
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so the cut
    // lands where a character starts. Example: limit 4 on "abcé…" with é in bytes 3 and 4: text[4]
    // is a continuation byte, so end becomes 3, text[3] starts a character, and "abc" is returned.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// Adds an element and steps into it, so the elements added next become its children. Each call
// here is matched by a LeaveElement later in the same function.
void AddContainer(MarkupDocument& document, std::string_view name)
{
    document.AddElement(name);
    document.EnterElement();
}

// Writes one edit as its own element at the level the caller is on. Text, Image and Crop get a
// container with one child per field. Rotations and flips get an empty element named for the kind,
// and any other kind writes nothing. ReadEdits maps the same tag names back.
void WriteEdit(MarkupDocument& document, const EditOperation& edit)
{
    if (const auto* text = std::get_if<TextOverlay>(&edit)) {
        AddContainer(document, "Text");
        document.AddElement("TextContent", text->text);
        document.AddElement("x", Number(text->rect.left));
        document.AddElement("y", Number(text->rect.top));
        document.AddElement("cx", Number(text->rect.width));
        document.AddElement("cy", Number(text->rect.height));
        // The face name is cut to at most 32 bytes, at a character boundary.
        document.AddElement("FontName", CutText(text->faceName, 32));
        document.AddElement("FontHeight", Number(text->fontHeight));
        // The colour is written as its unsigned value; ReadText casts the number it reads back to
        // uint32.
        document.AddElement("FontColor", Number(text->colour));
        document.AddElement("FontItalic", Number(text->italic));
        document.AddElement("FontWeight", Number(text->fontWeight));
        // Written only when set; readers that do not know them skip them.
        if (text->font.underline != 0)
            document.AddElement("FontUnderline", Number(text->font.underline));
        if (text->font.strikeOut != 0)
            document.AddElement("FontStrikeOut", Number(text->font.strikeOut));
        document.LeaveElement();
    } else if (const auto* image = std::get_if<DecorationImage>(&edit)) {
        AddContainer(document, "Image");
        document.AddElement("ImageName", image->pictureFile);
        document.AddElement("x", Number(image->rect.left));
        document.AddElement("y", Number(image->rect.top));
        document.AddElement("cx", Number(image->rect.width));
        document.AddElement("cy", Number(image->rect.height));
        document.LeaveElement();
    } else if (const auto* crop = std::get_if<CropRect>(&edit)) {
        AddContainer(document, "Crop");
        document.AddElement("upleft.x", Number(crop->upperLeftX));
        document.AddElement("upleft.y", Number(crop->upperLeftY));
        document.AddElement("downright.x", Number(crop->lowerRightX));
        document.AddElement("downright.y", Number(crop->lowerRightY));
        document.LeaveElement();
    } else {
        // The remaining kinds carry no data, so only KindOf decides the tag name.
        switch (KindOf(edit)) {
        case EditOperationKind::RotateLeft:
            document.AddElement("RotateLeft90");
            break;
        case EditOperationKind::RotateRight:
            document.AddElement("RotateRight90");
            break;
        case EditOperationKind::Rotate180:
            document.AddElement("Rotate180");
            break;
        case EditOperationKind::FlipHorizontal:
            document.AddElement("FlipHorizontally");
            break;
        case EditOperationKind::FlipVertical:
            document.AddElement("FlipVertically");
            break;
        default:
            break;
        }
    }
}

// Writes one picture as a pic container. It holds the source and working file, then ROZA_SETTING
// with the folders and a nested ROZA_EFFECT, then General, then every edit in list order.
// ReadPicture and ReadSettings look up the same names.
void WritePicture(MarkupDocument& document, const PictureItem& picture)
{
    AddContainer(document, "pic");
    document.AddElement("strOriginalFile", picture.sourceFile);
    document.AddElement("m_strTempFile", picture.workingFile);

    const PictureSettings& settings = picture.settings;
    AddContainer(document, "ROZA_SETTING");
    document.AddElement("IS_NTSC", Number(settings.tvStandard));
    document.AddElement("WOKRING_PATH", settings.workingFolder);
    document.AddElement("TEMP_PATH", settings.tempFolder);
    document.AddElement("OUTPUT_PATH", settings.outputFolder);
    const EffectInfo& effect = settings.effect;
    AddContainer(document, "ROZA_EFFECT");
    document.AddElement("SINGLE_EFFECT_TIME", Number(effect.singleSeconds));
    document.AddElement("SINGLE_EFFECT_ID", Number(effect.effectId));
    document.AddElement("SINGLE_EFFECT_INIT_TYPE", Number(effect.initType));
    document.AddElement("TRANSITIO_EFFECT_TIME", Number(effect.transitionSeconds));
    // A transition is always written, because ReadSettings fails unless ReadTransition succeeds; a
    // picture without one gets a new Alpha transition.
    if (effect.transition)
        SaveTransition(document, *effect.transition);
    else
        SaveTransition(document, *NewTransition(TransitionKind::Alpha));
    // Two leaves, first out of ROZA_EFFECT and then out of ROZA_SETTING. General is therefore
    // added as a sibling of ROZA_SETTING inside pic.
    document.LeaveElement();
    document.LeaveElement();

    // Only the adjustments that were made; an untouched picture still gets the element.
    document.AddElement("General");
    const std::pair<const char*, std::int32_t> adjustments[] = {
        { "BrightnessPos", picture.brightness },
        { "ContrastPos", picture.contrast },
        { "SharpenTimes", picture.sharpenTimes },
        { "SoftenTimes", picture.softenTimes },
    };
    // Zero and negative values are left out; on read, an absent child keeps the value the picture
    // already had.
    for (const auto& [name, value] : adjustments)
        if (value > 0)
            document.AddChildElement(name, Number(value));

    // Edits follow General at the pic level, in list order. ReadEdits appends them in file order,
    // so the order survives a save and load.
    for (const EditOperation& edit : picture.edits)
        WriteEdit(document, edit);
    document.LeaveElement();
}

// Builds the whole tree: rudadir holds the four path elements, then one zuzezaderuzizu with a
// slideshow element per entry, then an empty rozaMenu. The reader accepts several zuzezaderuzizu
// elements, though this writer makes only one.
MarkupDocument BuildDocument(const SlideshowProject& project)
{
    MarkupDocument document;
    (void)document.SetDocument();
    AddContainer(document, "rudadir");
    // Written, but Read only checks that this element is present and does not take its value.
    document.AddElement("Preference File", project.paths.preferenceFile);
    document.AddElement("Working Path", project.paths.projectFolder);
    document.AddElement("Temp Path", project.defaults.tempFolder);
    document.AddElement("OutPut Path", project.defaults.outputFolder);
    AddContainer(document, "zuzezaderuzizu");
    for (const auto& show : project.slideshows) {
        AddContainer(document, "slideshow");
        document.AddElement("name", show->name);
        // The cover is a position in the pictures list; ReadSlideshow falls back to 0 when it is
        // out of range.
        document.AddElement("cover index", Number(show->coverIndex));
        for (const auto& track : show->tracks) {
            AddContainer(document, "audio");
            document.AddElement("originalFileName", track->sourceFile);
            document.LeaveElement();
        }
        for (const auto& picture : show->pictures)
            WritePicture(document, *picture);
        document.LeaveElement();
    }
    document.LeaveElement();
    document.AddElement("rozaMenu");
    document.LeaveElement();
    return document;
}

// Shared by both save functions. Only a written file clears modified and records the path as
// savedProjectFile. A failed write leaves the project marked modified, so the next save tries
// again.
ProjectSaveResult WriteProject(SlideshowProject& project)
{
    const std::string& file = project.paths.projectFile;
    if (file.empty())
        return { ProjectSaveStatus::Failed, "the project has no file name" };
    // "Save As" to a new path writes even an unmodified project.
    if (!project.modified && file == project.paths.savedProjectFile)
        return { ProjectSaveStatus::Unchanged, {} };
    // The document is built completely before SaveFile. A failure therefore leaves the flag and
    // paths as they were.
    MarkupDocument document = BuildDocument(project);
    if (!document.SaveFile(file))
        return { ProjectSaveStatus::Failed, document.LastError() };
    project.modified = false;
    project.paths.savedProjectFile = file;
    return { ProjectSaveStatus::Written, {} };
}

// Reading --------------------------------------------------------------------------------------------

// Far beyond any real slideshow (hours of pictures, days of music), but a bound for hostile files: every
// picture and track added is checked against those before it, so the work grows with the square.
constexpr std::size_t kMaxLoadedPictures = 10000;
// Tracks beyond this limit are dropped by ReadTracks without a message. Pictures beyond
// kMaxLoadedPictures are passed over by ReadPictures.
constexpr std::size_t kMaxLoadedTracks = 1000;

// Measures each audio file once while a project loads (a file may name the same music many times),
// and puts the project's own measurer back afterwards.
class AudioLengthMemo {
public:
    explicit AudioLengthMemo(ProjectServices& services)
        : services_(services)
        , original_(services.measureAudioLength)
    {
        // With no measurer there is nothing to remember, and the services stay untouched. The
        // destructor then writes back the same empty function.
        if (!original_)
            return;
        // The lambda captures this, so the memo must outlive every call made through
        // services.measureAudioLength. LoadProject keeps it on its stack for the whole read.
        services_.measureAudioLength = [this](const std::string& file) {
            // try_emplace inserts a 0 placeholder only for a file name not seen before; the
            // original measurer then fills it once. Later calls return the stored length, so even
            // a file measured as 0 is measured only once.
            auto [it, added] = lengths_.try_emplace(file, 0);
            if (added)
                it->second = original_(file);
            return it->second;
        };
    }
    // Puts the project's own measurer back on every exit from LoadProject, including an exception
    // thrown during the read.
    ~AudioLengthMemo() { services_.measureAudioLength = original_; }
    // Copying is deleted because the installed lambda points at this object, and a copy's
    // destructor would restore the measurer a second time.
    AudioLengthMemo(const AudioLengthMemo&) = delete;
    AudioLengthMemo& operator=(const AudioLengthMemo&) = delete;

private:
    ProjectServices& services_;
    std::function<int(const std::string&)> original_;
    std::map<std::string, int> lengths_;
};

// Reads through the document's shared cursor: Find locates an element at the current level, and
// EnterElement and LeaveElement move down into it and back out. A false from any method stops the
// whole read at once. What was already added to the project stays.
class ProjectReader {
public:
    ProjectReader(SlideshowProject& project, MarkupDocument& document, std::vector<SkippedFile>* skipped)
        : project_(project)
        , doc_(document)
        , skipped_(skipped)
    {
    }

    bool Read();

private:
    // An empty name finds the next element whatever its tag; ReadEdits uses this to walk the mixed
    // edit elements.
    bool Find(std::string_view name = {}) { return doc_.FindElement(name); }
    std::string Text() const { return doc_.ElementText(); }
    std::int32_t Int() const { return ParseMarkupInt(doc_.ElementText()); }
    // Finds a required child and reads it as a number.
    bool FindInt(std::string_view name, std::int32_t& value)
    {
        if (!Find(name))
            return false;
        value = Int();
        return true;
    }

    bool ReadSlideshow();
    bool ReadTracks(Slideshow& show);
    bool ReadPictures(Slideshow& show);
    bool ReadPicture(Slideshow& show);
    bool ReadSettings(PictureSettings& settings);
    bool ReadEdits(PictureItem& picture);
    bool ReadText(PictureItem& picture);
    bool ReadImage(PictureItem& picture);
    bool ReadCrop(PictureItem& picture);

    SlideshowProject& project_;
    MarkupDocument& doc_;
    std::vector<SkippedFile>* skipped_; // may be null
    bool full_ = false; // the project holds its 50 slideshows
};

bool ProjectReader::Read()
{
    // A missing or unenterable root fails before anything in the project has changed.
    if (!Find("rudadir") || !doc_.EnterElement())
        return false;
    // The preferences file a project names is never used: it may belong to another installation or
    // point anywhere. The base folder's own file is read again instead.
    if (!Find("Preference File"))
        return false;
    (void)LoadPreferences(project_);
    // The three folders are taken as stored. The project folder read here is the one ReadTracks
    // passes to AddAudio.
    if (!Find("Working Path"))
        return false;
    project_.paths.projectFolder = Text();
    if (!Find("Temp Path"))
        return false;
    project_.defaults.tempFolder = Text();
    if (!Find("OutPut Path"))
        return false;
    project_.defaults.outputFolder = Text();
    if (!Find("zuzezaderuzizu"))
        return false;
    // Reads every zuzezaderuzizu at this level, not just the first. A refused slideshow returns
    // true, so only a missing required element ends the loop early.
    do {
        doc_.EnterElement();
        while (Find("slideshow"))
            if (!ReadSlideshow())
                return false;
        doc_.LeaveElement();
    } while (Find("zuzezaderuzizu"));
    return true;
}

bool ProjectReader::ReadSlideshow()
{
    doc_.EnterElement();
    if (!Find("name"))
        return false;
    // Once one slideshow was refused as TooMany, later ones are not offered to AddSlideshowChecked
    // at all.
    const SlideshowNameStatus status
        = full_ ? SlideshowNameStatus::TooMany : project_.AddSlideshowChecked(Text());
    if (status != SlideshowNameStatus::Ok) {
        // Refused (empty, duplicate, unsafe or beyond the limit): skipped whole, so its pictures never
        // land in another slideshow. The limit is reported once, not once per further slideshow.
        full_ = full_ || status == SlideshowNameStatus::TooMany;
        doc_.LeaveElement();
        return true;
    }
    // AddSlideshowChecked appended the slideshow on success, so back() is the one just added.
    Slideshow& show = *project_.slideshows.back();
    bool ok = false;
    std::int32_t cover = 0;
    // The cover is set before any picture exists, then set again once the picture count is known.
    if (FindInt("cover index", cover)) {
        show.SetCover(cover);
        ok = ReadTracks(show) && ReadPictures(show);
    }
    // Even a load that stops here leaves no slideshow without pictures.
    if (show.pictures.empty()) {
        project_.RemoveSlideshow(show.position);
    } else {
        show.RecalcTiming();
        const int count = static_cast<int>(show.pictures.size());
        // The cover is checked here, even after a failed read, so every slideshow that is kept has
        // a valid cover. Example: cover 7 with 5 pictures read gives 0, and so does cover -1.
        show.SetCover(cover >= 0 && cover < count ? cover : 0);
    }
    doc_.LeaveElement();
    // false when the cover index is missing or a track or picture read failed. The slideshow stays
    // if it has pictures, but Read then stops.
    return ok;
}

bool ProjectReader::ReadTracks(Slideshow& show)
{
    while (Find("audio")) {
        doc_.EnterElement();
        if (!Find("originalFileName"))
            return false;
        // Tracks past kMaxLoadedTracks are read over but not added, and nothing is logged or
        // listed for them.
        if (show.tracks.size() < kMaxLoadedTracks)
            show.AddAudio(Text(), project_.paths.projectFolder);
        doc_.LeaveElement();
    }
    return true;
}

bool ProjectReader::ReadPictures(Slideshow& show)
{
    while (Find("pic")) {
        // At the limit, each remaining pic is passed over without entering it; the loop still runs
        // to the last one.
        if (show.pictures.size() >= kMaxLoadedPictures)
            continue;
        doc_.EnterElement();
        const bool ok = ReadPicture(show);
        doc_.LeaveElement();
        if (!ok)
            return false;
    }
    return true;
}

bool ProjectReader::ReadPicture(Slideshow& show)
{
    if (!Find("strOriginalFile"))
        return false;
    // A non-zero result means the picture was not added. The file is checked only to find a reason
    // to report; a file that checks Readable was refused for some other reason and is passed over
    // silently. Returning true lets the slideshow go on.
    if (show.AddPicture(Text(), project_.defaults) != 0) {
        // Missing or undecodable: skipped, but never silently. A repeated picture was never shown.
        const PictureCheck check = CheckPictureFile(Text());
        if (check.verdict != PictureVerdict::Readable) {
            project_.services.Log("Skip picture " + Text() + ": " + PictureCheckText(check));
            if (skipped_)
                skipped_->push_back({ Text(), PictureCheckText(check) });
        }
        return true;
    }
    PictureItem& picture = *show.pictures.back();
    // The working file is optional: when it is missing or empty, the value AddPicture gave stays.
    if (Find("m_strTempFile") && !Text().empty())
        picture.workingFile = Text();
    if (!Find("ROZA_SETTING"))
        return false;
    doc_.EnterElement();
    const bool settingsRead = ReadSettings(picture.settings);
    doc_.LeaveElement();
    // A failed settings read leaves the picture in the slideshow, with the settings fields that
    // were read before the failure.
    if (!settingsRead)
        return false;
    // General is optional, and so is each adjustment inside it; absent ones keep their current
    // values.
    if (Find("General")) {
        doc_.EnterElement();
        const std::pair<const char*, std::int32_t*> adjustments[] = {
            { "BrightnessPos", &picture.brightness },
            { "ContrastPos", &picture.contrast },
            { "SharpenTimes", &picture.sharpenTimes },
            { "SoftenTimes", &picture.softenTimes },
        };
        for (const auto& [name, value] : adjustments)
            if (Find(name))
                *value = Int();
        doc_.LeaveElement();
    }
    // Edits are read at the pic level, after General, where WritePicture put them.
    return ReadEdits(picture);
}

bool ProjectReader::ReadSettings(PictureSettings& settings)
{
    std::int32_t tv = 0;
    if (!FindInt("IS_NTSC", tv))
        return false;
    settings.tvStandard = ToInt(TvStandardFromInt(tv));
    if (!Find("WOKRING_PATH"))
        return false;
    settings.workingFolder = Text();
    if (!Find("TEMP_PATH"))
        return false;
    settings.tempFolder = Text();
    if (!Find("OUTPUT_PATH"))
        return false;
    settings.outputFolder = Text();
    if (!Find("ROZA_EFFECT"))
        return false;
    doc_.EnterElement();
    EffectInfo& effect = settings.effect;
    std::int32_t single = 0, id = 0, initType = 0, transition = 0;
    // All four numbers and the transition are required. The numbers are stored only when every one
    // was found, so a failure leaves the effect's times, id and init type as they were.
    bool ok = FindInt("SINGLE_EFFECT_TIME", single) && FindInt("SINGLE_EFFECT_ID", id)
        && FindInt("SINGLE_EFFECT_INIT_TYPE", initType) && FindInt("TRANSITIO_EFFECT_TIME", transition)
        && ReadTransition(doc_, effect.transition);
    if (ok) {
        // Out-of-range times are clamped: SINGLE_EFFECT_TIME 0 becomes 1 and 90 becomes 60, and
        // TRANSITIO_EFFECT_TIME 15 becomes 10. The id and init type are taken as read.
        effect.singleSeconds = std::clamp(single, kMinDisplaySeconds, kMaxDisplaySeconds);
        effect.effectId = id;
        effect.initType = initType;
        effect.transitionSeconds = std::clamp(transition, kMinTransitionSeconds, kMaxTransitionSeconds);
    }
    doc_.LeaveElement();
    return ok;
}

bool ProjectReader::ReadEdits(PictureItem& picture)
{
    // Walks the remaining elements at the pic level. Tags not listed here are passed over, and
    // only a Text, Image or Crop with a missing field stops the read.
    while (Find()) {
        const std::string tag = doc_.TagName();
        bool ok = true;
        if (tag == "Text")
            ok = ReadText(picture);
        else if (tag == "Image")
            ok = ReadImage(picture);
        else if (tag == "Crop")
            ok = ReadCrop(picture);
        else if (tag == "RotateLeft90")
            picture.edits.emplace_back(SimpleEdit { EditOperationKind::RotateLeft });
        else if (tag == "RotateRight90")
            picture.edits.emplace_back(SimpleEdit { EditOperationKind::RotateRight });
        else if (tag == "Rotate180")
            picture.edits.emplace_back(SimpleEdit { EditOperationKind::Rotate180 });
        else if (tag == "FlipHorizontally")
            picture.edits.emplace_back(SimpleEdit { EditOperationKind::FlipHorizontal });
        else if (tag == "FlipVertically")
            picture.edits.emplace_back(SimpleEdit { EditOperationKind::FlipVertical });
        if (!ok)
            return false;
    }
    return true;
}

bool ProjectReader::ReadText(PictureItem& picture)
{
    doc_.EnterElement();
    TextOverlay text;
    // colour and italic are read as int32 and converted only after the whole element was read.
    std::int32_t colour = 0, italic = 0;
    bool ok = Find("TextContent");
    if (ok)
        text.text = Text();
    ok = ok && FindInt("x", text.rect.left) && FindInt("y", text.rect.top) && FindInt("cx", text.rect.width)
        && FindInt("cy", text.rect.height) && Find("FontName");
    // Face names are cut to 30 bytes on read, at a character boundary.
    if (ok)
        text.faceName = CutText(Text(), 30);
    ok = ok && FindInt("FontHeight", text.fontHeight) && FindInt("FontColor", colour)
        && FindInt("FontItalic", italic) && FindInt("FontWeight", text.fontWeight);
    std::int32_t underline = 0, strikeOut = 0;
    // Underline and strike-out are optional. When absent they stay as constructed; when present,
    // any non-zero value becomes 1.
    if (ok && FindInt("FontUnderline", underline))
        text.font.underline = underline != 0 ? 1 : 0;
    if (ok && FindInt("FontStrikeOut", strikeOut))
        text.font.strikeOut = strikeOut != 0 ? 1 : 0;
    // The element is left before the result is checked, so the cursor is back at the pic level
    // even on failure.
    doc_.LeaveElement();
    if (!ok)
        return false;
    // The colour's bits are kept: a stored -1 becomes 0xFFFFFFFF.
    text.colour = static_cast<std::uint32_t>(colour);
    // Clamped to fit the byte: 300 becomes 255 and -1 becomes 0.
    text.italic = static_cast<std::uint8_t>(std::clamp(italic, 0, 255));
    picture.edits.emplace_back(std::move(text));
    return true;
}

bool ProjectReader::ReadImage(PictureItem& picture)
{
    doc_.EnterElement();
    DecorationImage image;
    bool ok = Find("ImageName");
    if (ok)
        image.pictureFile = Text();
    // Every field is required, and the image is added only when all of them were found.
    ok = ok && FindInt("x", image.rect.left) && FindInt("y", image.rect.top)
        && FindInt("cx", image.rect.width) && FindInt("cy", image.rect.height);
    doc_.LeaveElement();
    if (ok)
        picture.edits.emplace_back(std::move(image));
    return ok;
}

bool ProjectReader::ReadCrop(PictureItem& picture)
{
    doc_.EnterElement();
    CropRect crop;
    // All four corners are required; the crop is added only when every one was found, and stored
    // as read.
    const bool ok = FindInt("upleft.x", crop.upperLeftX) && FindInt("upleft.y", crop.upperLeftY)
        && FindInt("downright.x", crop.lowerRightX) && FindInt("downright.y", crop.lowerRightY);
    doc_.LeaveElement();
    if (ok)
        picture.edits.emplace_back(crop);
    return ok;
}

} // namespace

std::string ProjectText(const SlideshowProject& project)
{
    // The same document a save writes, returned as text without touching the file, the modified
    // flag or the saved path.
    return BuildDocument(project).DocumentText();
}

ProjectSaveResult SaveProjectSilently(SlideshowProject& project)
{
    // Writes without any notice; the outcome is only in the result.
    return WriteProject(project);
}

ProjectSaveResult SaveProject(SlideshowProject& project)
{
    ProjectSaveResult result = WriteProject(project);
    // Only a written file is announced; Unchanged and Failed return without a message here.
    if (result)
        project.services.Notify(
            NoticeKind::Information, "Save to '" + project.paths.projectFile + "' Success!");
    return result;
}

bool LoadProject(SlideshowProject& project, std::vector<SkippedFile>* skipped)
{
    const MarkupFileText file = ReadMarkupFile(project.paths.projectFile);
    if (!file.ok)
        return false;
    MarkupDocument document;
    // A document that cannot be set only raises a warning, and the read below still runs against
    // it.
    if (!document.SetDocument(file.text))
        project.services.Notify(NoticeKind::Warning, "can not set Doc!");
    // The memo covers the whole read, so any audio length measured through the services is
    // measured once per file name.
    AudioLengthMemo memo(project.services);
    ProjectReader reader(project, document, skipped);
    const bool ok = reader.Read();
    // Only a complete read records the file as savedProjectFile. After a partial read, an
    // unmodified project is not treated as already written to this path.
    if (ok)
        project.paths.savedProjectFile = project.paths.projectFile;
    return ok;
}

bool OpenProject(SlideshowProject& project, const std::string& file, std::vector<SkippedFile>* skipped)
{
    // The old slideshows are removed first, so even a failed load leaves only what this file
    // yielded.
    project.RemoveAllSlideshows();
    project.paths.projectFile = file;
    const bool ok = LoadProject(project, skipped);
    // The size estimate is refreshed whether or not the read succeeded.
    project.CheckOutputSize();
    return ok;
}

} // namespace slidecaster
