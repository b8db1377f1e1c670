// `sheet`: one transition step rendered into a contact sheet (and optionally every frame as PNG).
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "model/Random.h"
#include "model/TransitionParamTable.h"
#include "model/TransitionSettings.h"
#include "platform/ProgramFolders.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace slidecaster {
namespace {

// Defaults match those RunSheetCommand passes to args.Int; width and height are the size of each
// rendered frame and sheet cell.
struct SheetOptions {
    std::string out;
    std::string from;
    std::string to;
    std::string framesDir;
    int transition = 0;
    std::vector<int> params;
    int effect = 20;
    int width = 224;
    int height = 168;
    int seconds = 3;
    int transitionSeconds = 2;
    int fps = 25;
    QRgb background = 0xFF000000;
    int columns = 8;
    int every = 1;
};

// Collects every `every`-th frame for the sheet and writes every frame to the frames folder.
class SheetSink final : public FrameSink {
public:
    SheetSink(const SheetOptions& options)
        : options_(options)
    {
    }

    // The first frame is labelled "A" and neither counted nor written to the frames folder; later
    // frames are numbered from 0.
    void ShowFrame(const QImage& frame) override
    {
        if (!sawFirst_) { // the letterboxed outgoing picture
            sawFirst_ = true;
            cells_.push_back({ "A", frame.convertToFormat(QImage::Format_RGB32) });
            return;
        }
        const int number = frames_++;
        if (!options_.framesDir.empty()) {
            // Names are zero-padded to four digits, e.g. frame 7 becomes 0007.png; from 10000 up
            // they simply grow longer.
            const QString name = QString("%1/%2.png")
                                     .arg(QString::fromStdString(options_.framesDir))
                                     .arg(number, 4, 10, QChar('0'));
            // A failed save only sets a flag, so rendering continues and the failure is reported
            // once the step ends.
            if (!frame.save(name))
                writeFailed_ = true;
        }
        // With every = 3 the sheet gets frames 0, 3, 6, ... besides "A".
        if (number % options_.every == 0)
            cells_.push_back({ QString::number(number), frame.convertToFormat(QImage::Format_RGB32) });
    }
    bool WantsPacing() const override { return false; }

    int frames() const { return frames_; }
    bool writeFailed() const { return writeFailed_; }

    QImage Compose() const
    {
        // Columns never exceed the number of cells and are at least 1; e.g. 10 cells with 8
        // columns give 2 rows.
        const int columns = std::max(1, std::min<int>(options_.columns, static_cast<int>(cells_.size())));
        const int rows = (static_cast<int>(cells_.size()) + columns - 1) / columns;
        const int gap = 4;
        const int label = 16;
        // Each cell is a 16-pixel label strip above the picture plus a 4-pixel gap; at 224x168
        // with 8 columns and 2 rows the sheet is 8*228+4 = 1828 by 2*188+4 = 380.
        const int cellW = options_.width + gap;
        const int cellH = options_.height + label + gap;
        // The max(1, ...) keeps the image size positive even with no cells.
        QImage sheet(
            std::max(1, columns * cellW + gap), std::max(1, rows * cellH + gap), QImage::Format_RGB32);
        sheet.fill(QColor(48, 48, 48));
        QPainter painter(&sheet);
        QFont font("Liberation Sans");
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const int x = gap + static_cast<int>(i % columns) * cellW;
            const int y = gap + static_cast<int>(i / columns) * cellH;
            painter.drawText(
                QRect(x, y, options_.width, label), Qt::AlignLeft | Qt::AlignVCenter, cells_[i].first);
            painter.drawImage(QPoint(x, y + label), cells_[i].second);
        }
        return sheet;
    }

private:
    const SheetOptions& options_;
    std::vector<std::pair<QString, QImage>> cells_;
    bool sawFirst_ = false;
    int frames_ = 0;
    bool writeFailed_ = false;
};

// The trailing %c catches anything after the height: "720x480" scans 3 fields and passes,
// "720x480p" scans 4 and fails, "720 480" fails on the separator. Each side must lie in 1..8192.
bool ParseSize(const std::string& text, int& width, int& height)
{
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}

// Exactly six hex digits; the alpha is forced opaque, so "ff8000" gives 0xFFFF8000.
bool ParseColour(const std::string& text, QRgb& colour)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    colour = 0xFF000000u | static_cast<QRgb>(std::stoul(text, nullptr, 16));
    return true;
}

// Why the --param values do not fit the kind (the values its settings dialog offers); empty when they do.
std::string CheckParams(int kind, const std::vector<int>& params)
{
    // More values than the kind has fields are refused outright, with "no" when it has none;
    // otherwise each value is checked against the field at the same position.
    const std::span<const TransitionParamField> fields = TransitionParamFields(kind);
    const std::string name(TransitionListName(kind));
    if (params.size() > fields.size())
        return name + " takes "
            + (fields.empty() ? std::string("no") : "at most " + std::to_string(fields.size())) + " --param";
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!IsOfferedValue(fields[i], params[i]))
            return "--param " + std::to_string(params[i]) + ": " + std::string(fields[i].label) + " of "
                + name + " takes " + DescribeOfferedValues(fields[i]);
    }
    return {};
}

// Always returns 1, the exit status for a failed command.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "slidecaster-cli: %s\n", message.c_str());
    return 1;
}

} // namespace

int RunSheetCommand(int argc, char** argv)
{
    Arguments args(argc, argv, 2,
        { "out", "transition", "param", "effect", "size", "from", "to", "seconds", "transition-seconds",
            "fps", "background", "columns", "every", "frames-dir", "seed" },
        {});
    SheetOptions options;
    options.transition = args.Int("transition", 0, 0, 18);
    options.effect = args.Int("effect", 20, 0, 21);
    options.seconds = args.Int("seconds", 3, 0, 3600);
    options.transitionSeconds = args.Int("transition-seconds", 2, 0, 3600);
    options.fps = args.Int("fps", 25, 1, 240);
    options.columns = args.Int("columns", 8, 1, 1000);
    options.every = args.Int("every", 1, 1, 100000);
    // The default -1 lies below the accepted range and means no seeding.
    const int seed = args.Int("seed", -1, 0, INT32_MAX);
    for (const std::string& value : args.Values("param")) {
        try {
            // std::stoi throws on text without a leading number; text such as "12abc" is taken as
            // 12.
            options.params.push_back(std::stoi(value));
        } catch (...) {
            // Fail and PrintUsage each return 1, so 1 + 1 - 1 prints the message and the usage and
            // still exits with 1.
            return Fail("--param takes a whole number") + PrintUsage() - 1;
        }
    }
    // Any argument error, any positional argument or a missing --out prints the reason and the
    // usage.
    if (!args.ok() || !args.positional().empty() || !args.Value("out")) {
        std::fprintf(
            stderr, "slidecaster-cli: %s\n", args.ok() ? "sheet needs --out FILE.png" : args.error().c_str());
        return PrintUsage();
    }
    options.out = *args.Value("out");
    if (auto size = args.Value("size"); size && !ParseSize(*size, options.width, options.height))
        return Fail("--size takes WxH, e.g. 720x480") + PrintUsage() - 1;
    if (auto colour = args.Value("background"); colour && !ParseColour(*colour, options.background))
        return Fail("--background takes RRGGBB, e.g. 000000") + PrintUsage() - 1;
    // Without --from or --to the two sample pictures from the data folder's menu_pic are used.
    const std::filesystem::path samples = CurrentProgramFolders().data / "menu_pic";
    options.from = args.Value("from").value_or((samples / "0.jpg").string());
    options.to = args.Value("to").value_or((samples / "1.jpg").string());
    options.framesDir = args.Value("frames-dir").value_or("");
    // mkpath creates missing parent folders and succeeds when the folder already exists.
    if (!options.framesDir.empty() && !QDir().mkpath(QString::fromStdString(options.framesDir)))
        return Fail("cannot create " + options.framesDir);
    // Seeded before the transition is made and the step is rendered, so random draws from the
    // shared generator repeat with the same seed.
    if (seed >= 0)
        SharedRandom().Seed(static_cast<std::uint32_t>(seed));

    auto transition = NewTransition(options.transition, InitialParams::Default);
    // Checked against the kind of the transition actually made, not the --transition number.
    if (const std::string refusal = CheckParams(transition->kind, options.params); !refusal.empty())
        return Fail(refusal);
    // With a single --param the transition keeps its own second parameter.
    if (!options.params.empty())
        transition->SetParams(
            options.params[0], options.params.size() > 1 ? options.params[1] : transition->param2);

    TransitionPairSource source(options.from, options.to, options.effect, std::move(transition),
        options.transitionSeconds, options.seconds, options.background);
    SheetSink sink(options);
    RenderContext context(RenderMode::TransitionPreview, options.width, options.height, source);
    // Rendered frames are delivered to the sink, which collects the sheet cells and writes the
    // frame files.
    context.pacing.windowGraphics = &sink;
    context.drawing.frameBitmap.fill(options.background);
    const RenderResult result = RunTransitionStep(context, options.fps);
    // Only kRenderOk counts as success; any other result is reported by its number.
    if (result != kRenderOk)
        return Fail("rendering ended with result " + std::to_string(result));
    if (sink.writeFailed())
        return Fail("cannot write the frames into " + options.framesDir);
    if (!sink.Compose().save(QString::fromStdString(options.out)))
        return Fail("cannot write " + options.out);
    // Standard output carries only the sheet's path; the summary goes to standard error.
    std::printf("%s\n", options.out.c_str());
    std::fprintf(stderr, "%d frames (%s, effect %d) at %dx%d\n", sink.frames(),
        std::string(TransitionListName(source.Transition(1)->kind)).c_str(), options.effect, options.width,
        options.height);
    return 0;
}

} // namespace slidecaster
