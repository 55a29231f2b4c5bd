#include "tools/VelarixPicDlg.h"

#include "report/PageLook.h"
#include "resources/ResourceTable.h"
#include "session/DrawPicture.h"
#include "session/ExamSession.h"
#include "shell/DialogUnits.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "tools/ClientArea.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kWidth = 501, kHeight = 361;

} // namespace

CVelarixPicDlg::CVelarixPicDlg(session::ExamSession& session, QWidget* parent)
    : tools::ToolWindow(session, report::PageKind::Comparison, {kWidth, kHeight, "IDS_MAIN_SGDB"},
                        parent),
      cache_(2 * tools::kComparisonSlotCount) {
    // The background picture is the ground; the page is what it shows.
    setAutoFillBackground(false);

    PlaceHeader({.nameLabel = {23, 2, 40, 16},
                 .name = {65, 2, 110, 16},
                 .sexLabel = {190, 2, 40, 16},
                 .sex = {232, 2, 60, 16},
                 .ageLabel = {310, 2, 40, 16},
                 .age = {352, 2, 60, 16},
                 .organizationLabel = {10, 335, 80, 15},
                 .organization = {92, 335, 182, 15},
                 .dateLabel = {308, 335, 80, 15},
                 .date = {390, 335, 77, 15}},
                {.nameLabel = 1101,
                 .name = 1106,
                 .sexLabel = 1107,
                 .sex = 1108,
                 .ageLabel = 1109,
                 .age = 1110,
                 .organizationLabel = 1115,
                 .organization = 1117,
                 .dateLabel = 1116,
                 .date = 1118});

    for (const tools::ComparisonSlot& slot : tools::ComparisonSlots()) {
        const QRect& dlu = slot.frameDlu;
        frames_[slot.slot] = shell::DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height());
        QLabel* hint =
            report::MakePageLabel(Client(), slot.hintControlId, dlu,
                                  GetLangText("IDS_COMPARE_DOUBLECLICK"), Qt::AlignCenter);
        hint->setWordWrap(true);
        // A double click on the hint is a double click on its frame.
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        hints_[slot.slot] = hint;
    }

    snap_ =
        report::MakeActionButton(Client(), IDC_SNAP, {58, 309, 87, 20}, GetLangText("IDS_SNAP"));
    // This page shows its buttons, as the window does: none are left out.
    MakeSaveAndPrint({.save = {187, 309, 87, 20},
                      .print = {316, 309, 87, 20},
                      .saveId = IDC_SAVE,
                      .printId = IDC_PRINT,
                      .onPage = true});
    FinishPage(snap_);
    tools::PaintOnClient(*this, [this](QPainter& painter) { PaintClient(painter); });

    connect(snap_, &QPushButton::clicked, this, &CVelarixPicDlg::OnSnap);
    // Every snapshot of the examination refills the slots.
    connect(&Session(), &session::ExamSession::snapshotTaken, this,
            &CVelarixPicDlg::RefillFromFolder);

    RefillFromFolder();
}

void CVelarixPicDlg::RefillFromFolder() {
    tools::RefillComparisonSlots(paths_, Session().CustomerFolder());
    ShowSlots();
}

void CVelarixPicDlg::ShowSlots() {
    for (int slot = 0; slot < tools::kComparisonSlotCount; ++slot) {
        shown_[slot] = paths_[slot].empty() ? cv::Mat() : cache_.Get(paths_[slot]);
        hints_[slot]->setVisible(shown_[slot].empty());
    }
    Client()->update();
}

int CVelarixPicDlg::SlotAt(QPoint clientPoint) const {
    return tools::ComparisonSlotAt(clientPoint, frames_);
}

bool CVelarixPicDlg::ChooseFor(int slot) {
    if (slot < 0 || slot >= tools::kComparisonSlotCount)
        return false;
    const std::optional<std::string> chosen = shell::ChooseOpenFile(
        this, QString::fromLatin1(tools::kComparisonFileFilter), Session().CustomerFolder());
    if (!chosen)
        return false;
    paths_[slot] = *chosen;
    ShowSlots();
    return true;
}

void CVelarixPicDlg::PaintClient(QPainter& painter) {
    if (background_.size() != Client()->size())
        background_ = ResourcePixmap(kResCompareBackground, Client()->size());
    painter.drawPixmap(0, 0, background_);
    // On the screen, files that changed since they were shown are decoded
    // again (the others come from the cache); the page shows what the
    // screen showed.
    for (int slot = 0; slot < tools::kComparisonSlotCount; ++slot) {
        if (!RenderingPage() && !paths_[slot].empty() && !shown_[slot].empty())
            shown_[slot] = cache_.Get(paths_[slot]);
        session::DrawPicture(shown_[slot], painter, frames_[slot]);
    }
}

void CVelarixPicDlg::OnSnap() {
    // The examination window takes it; its snapshotTaken refills the slots.
    Session().RequestSnapshot();
}
