// The tip of the day dialog.
#include "app/TipDialog.h"

#include "platform/ProgramFolders.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace slidecaster {
namespace {

// The value is written as the string "0" or "1" by the Close button. ShowAtStartUp reads it as an
// int with a default of 0, so a key that was never written gives false.
const QString kShowTipsKey = QStringLiteral("TipEveryDay/TipDisplayFlag");

QString TipsPath()
{
    return QString::fromStdString((CurrentProgramFolders().data / "Tips.txt").string());
}

} // namespace

bool TipDialog::ShowAtStartUp()
{
    return QSettings().value(kShowTipsKey, 0).toInt() != 0;
}

// tips_ keeps a reference to settings_. That works because settings_ is declared before tips_ in
// the class and so is constructed first.
TipDialog::TipDialog(QWidget* parent)
    : QDialog(parent)
    , tips_(TipsPath(), settings_)
{
    setWindowTitle("Tip of Today");
    setAccessibleName("Tip of Today");

    // The tip itself is drawn on white whatever the palette, as a note pinned to the dialog.
    auto* note = new QFrame(this);
    note->setFrameShape(QFrame::StyledPanel);
    note->setAutoFillBackground(true);
    // Only the note's palette is changed, so the buttons and checkbox below keep the application's
    // colours.
    QPalette paper = note->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    note->setPalette(paper);
    header_ = new QLabel(note);
    QFont bold = header_->font();
    bold.setBold(true);
    // The header is 1.3 times the label's default point size; for example, 10 pt becomes 13 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    header_->setFont(bold);
    header_->setAccessibleName("Tip header");
    text_ = new QLabel(note);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setAccessibleName("Tip");
    footer_ = new QLabel(note);
    footer_->setWordWrap(true);
    footer_->setAccessibleName("Tip footer");
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(16, 12, 16, 12);
    noteLayout->addWidget(header_);
    // The tip text gets stretch 1, so spare height goes to it rather than to the header or footer.
    noteLayout->addWidget(text_, 1);
    noteLayout->addWidget(footer_);

    showAtStartUp_ = new QCheckBox("&Show Tips on StartUp", this);
    showAtStartUp_->setChecked(ShowAtStartUp());
    auto* next = new QPushButton("&Next Tip", this);
    auto* close = new QPushButton("&Close", this);
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &TipDialog::ShowNextTip);
    // The checkbox choice is written only on Close. Escape or closing the window still reaches
    // done(), which saves the tip position but not the checkbox.
    connect(close, &QPushButton::clicked, this, [this] {
        settings_.setValue(kShowTipsKey, showAtStartUp_->isChecked() ? "1" : "0");
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAtStartUp_);
    buttons->addStretch(1);
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note, 1);
    layout->addLayout(buttons);
    resize(420, 260);
    // Called last, once all three labels exist, so the dialog opens with a tip. Each call advances
    // the TipsFile.
    ShowNextTip();
}

TipDialog::~TipDialog() = default;

void TipDialog::ShowNextTip()
{
    const Tip tip = tips_.Next();
    header_->setText(tip.header);
    text_->setText(tip.text);
    footer_->setText(tip.footer);
    // An empty footer is hidden, so it leaves no blank row under the text.
    footer_->setVisible(!tip.footer.isEmpty());
}

void TipDialog::done(int result)
{
    // done() runs for accept and reject alike, so every close saves the position just past the tip
    // shown, and the next session continues from the tip after it.
    tips_.SavePosition();
    QDialog::done(result);
}

} // namespace slidecaster
