// Renders the transition covers and icons: each kind's transition between two sample pictures, caught
// part way through, so every cover shows what its transition does.
#include "model/EffectSet.h"
#include "model/Random.h"
#include "model/TransitionKind.h"
#include "model/TransitionSettings.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace slidecaster;

namespace {

// Keeps the one frame of the step it is asked for.
class FrameCatcher final : public FrameSink {
public:
    explicit FrameCatcher(int wanted)
        : wanted_(wanted)
    {
    }
    void ShowFrame(const QImage& frame) override
    {
        if (shown_++ == wanted_ + 1) // the first frame shown is the outgoing picture
            caught = frame.convertToFormat(QImage::Format_RGB32);
    }
    bool WantsPacing() const override { return false; }
    QImage caught;

private:
    int wanted_;
    int shown_ = 0;
};

// Kind `kind` between the two pictures at `size`, caught at `share` of its transition.
QImage RenderKind(int kind, const std::string& from, const std::string& to, QSize size, double share)
{
    constexpr int rate = 25;
    constexpr int seconds = 2;
    TransitionPairSource source(
        from, to, ToInt(ImageEffectKind::None), NewTransition(kind), seconds, 0, 0xFF000000);
    FrameCatcher catcher(static_cast<int>(rate * seconds * share));
    RenderContext context(RenderMode::TransitionPreview, size.width(), size.height(), source);
    context.pacing.windowGraphics = &catcher;
    (void)RunTransitionStep(context, rate);
    return catcher.caught;
}

// The Random entry: four kinds side by side, each a quarter of the cover.
QImage RandomCover(const std::string& from, const std::string& to, QSize size)
{
    QImage cover(size, QImage::Format_RGB32);
    cover.fill(Qt::white);
    QPainter painter(&cover);
    const int kinds[] = { static_cast<int>(TransitionKind::Circle), static_cast<int>(TransitionKind::Blinds),
        static_cast<int>(TransitionKind::Clock), static_cast<int>(TransitionKind::Twist) };
    const QSize quarter(size.width() / 2, size.height() / 2);
    for (int i = 0; i < 4; ++i) {
        const QImage part = RenderKind(kinds[i], from, to, quarter, 0.5);
        painter.drawImage(QPoint((i % 2) * quarter.width(), (i / 2) * quarter.height()), part);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(quarter.width(), 0, quarter.width(), size.height());
    painter.drawLine(0, quarter.height(), size.width(), quarter.height());
    return cover;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-covers PROGRAM_FOLDER\n");
        return 1;
    }
    const std::filesystem::path program(argv[1]);
    const std::string from = (program / "menu_pic" / "0.jpg").string();
    const std::string to = (program / "menu_pic" / "1.jpg").string();
    const QString covers = QString::fromStdString((program / "EffectCover").string());
    const QString icons = QString::fromStdString((program / "res" / "transitions").string());
    QDir().mkpath(covers);
    QDir().mkpath(icons);
    SharedRandom().Seed(1);

    const QSize coverSize(224, 168);
    for (int index = 0; index < EffectSet::kTemplateCount; ++index) {
        const int kind = KindOfEffectSetIndex(index);
        const TransitionKindInfo* info = FindTransitionKindInfo(kind);
        const QString file = covers + "/" + QString::fromUtf8(info->coverFile);
        // Flip is edge-on half way through; earlier it still shows both faces.
        const double share = kind == static_cast<int>(TransitionKind::Flip) ? 0.25 : 0.45;
        const QImage cover = IsConcreteTransitionKind(kind) ? RenderKind(kind, from, to, coverSize, share)
                                                            : RandomCover(from, to, coverSize);
        if (cover.isNull() || !cover.save(file, "JPG", 92)) {
            std::fprintf(stderr, "make-covers: cannot write %s\n", qPrintable(file));
            return 1;
        }
        if (!IsConcreteTransitionKind(kind))
            continue;
        // Icons for the film strip: drawn at twice the size for scaled screens, the small one from it.
        const QImage large = RenderKind(kind, from, to, QSize(80, 60), share);
        const QString stem = icons + "/" + QFileInfo(QString::fromUtf8(info->coverFile)).completeBaseName();
        const QImage small = large.scaled(40, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (large.isNull() || !large.save(stem + "@2x.png") || !small.save(stem + ".png")) {
            std::fprintf(stderr, "make-covers: cannot write %s.png\n", qPrintable(stem));
            return 1;
        }
    }
    return 0;
}
