#include "exports/PdfReport.h"

#include "exports/Figures.h"
#include "exports/PdfFinish.h"
#include "exports/PdfPictures.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UniqueFileName.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <map>

namespace exports {

std::string_view TipKey(const PdfOutcome& outcome) {
    return outcome.kind == PdfOutcome::Kind::Written ? "IDS_EXPORT_PDF_SAVED" : "IDS_EXPORT_FAILED";
}

QStringList PdfFontFamilies(int languageIndex) {
    switch (languageIndex) {
    case 1:
        return {"Noto Sans CJK TC", "Noto Sans CJK SC", "Noto Sans CJK KR", "DejaVu Sans"};
    case 3:
        return {"Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC", "DejaVu Sans"};
    default:
        return {"Noto Sans CJK SC", "Noto Sans CJK TC", "Noto Sans CJK KR", "DejaVu Sans"};
    }
}

namespace {

constexpr int kResolution = 600; // dots per inch of the page's layout
constexpr qreal kBodyPoints = 10;
constexpr qreal kTablePoints = 9;
constexpr qreal kSmallPoints = 8.5;
const QColor kAccent(0x1f, 0x5f, 0x8b);
const QColor kRule(0xc8, 0xd3, 0xdd);
const QColor kHeaderFill(0xe8, 0xef, 0xf5);
const QColor kMuted(0x55, 0x5f, 0x69);

QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Millimetres in the page's device pixels (sizes of the page, the
// pictures, the painter), and in the layout's own lengths (margins, table
// borders and padding), which QTextDocument scales from 96 to the page's
// dots per inch itself.
qreal MmToPixels(qreal mm) {
    return mm / 25.4 * kResolution;
}
qreal MmToLayout(qreal mm) {
    return mm / 25.4 * 96;
}

// Writes a document with the cursor API only: every text the visit holds
// goes in as plain text, never as markup.
class Builder {
public:
    Builder(QTextDocument& document, const TextOf& text, qreal bodyWidth, qreal bodyHeight,
            PdfPictures& pictures)
        : document_(document), cursor_(&document), text_(text), bodyWidth_(bodyWidth),
          bodyHeight_(bodyHeight), pictures_(pictures) {}

    QString Word(std::string_view key) const { return Q(text_(key)); }

    // What must not be split across pages (a heading with the table or
    // the picture under it): from the block begun next to where the
    // cursor is when the group ends.
    void BeginGroup() { groupStart_ = document_.lastBlock().blockNumber() + 1; }
    void EndGroup() {
        groups_.push_back({groupStart_, document_.lastBlock().blockNumber(), lastTable_});
        lastTable_ = nullptr;
    }

    // Moves each group that straddles two pages but fits on one to the
    // next page, until none is left (bounded: a move can push a later
    // group over a page end, never an earlier one).
    void KeepGroupsTogether() {
        QAbstractTextDocumentLayout* layout = document_.documentLayout();
        const qreal page = document_.pageSize().height();
        for (int pass = 0; pass < 50; ++pass) {
            bool moved = false;
            for (const Group& g : groups_) {
                const QTextBlock first = document_.findBlockByNumber(g.firstBlock);
                const QTextBlock last = document_.findBlockByNumber(g.lastBlock);
                if (!first.isValid() || !last.isValid())
                    continue;
                const qreal top = layout->blockBoundingRect(first).top();
                qreal bottom = layout->blockBoundingRect(last).bottom();
                if (g.table)
                    bottom = std::max(bottom, layout->frameBoundingRect(g.table).bottom());
                const int topPage = static_cast<int>(top / page);
                const int bottomPage = static_cast<int>((bottom - 1) / page);
                if (topPage == bottomPage || bottom - top > page)
                    continue;
                QTextCursor at(first);
                QTextBlockFormat format = at.blockFormat();
                if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    continue;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                at.setBlockFormat(format);
                moved = true;
                break; // the layout below it has changed: start again
            }
            if (!moved)
                return;
        }
    }

    void Title(const QString& title, const QString& clinic) {
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignLeft);
        cursor_.setBlockFormat(block);
        QTextCharFormat clinicFormat = Plain();
        clinicFormat.setFontPointSize(11);
        clinicFormat.setForeground(kMuted);
        if (!clinic.isEmpty()) {
            cursor_.insertText(clinic, clinicFormat);
            cursor_.insertBlock(block);
        }
        QTextCharFormat titleFormat = Plain();
        titleFormat.setFontPointSize(20);
        titleFormat.setFontWeight(QFont::Bold);
        titleFormat.setForeground(kAccent);
        cursor_.insertText(title, titleFormat);
    }

    // A section's heading, and the heading of a part of it.
    void Heading(const QString& heading) { HeadingBlock(heading, 13, 6, 2, kAccent); }
    void SubHeading(const QString& heading) { HeadingBlock(heading, 11, 4, 1.5, Qt::black); }

    void Paragraph(const QString& text, bool muted = false) {
        QTextBlockFormat block;
        block.setTopMargin(MmToLayout(1));
        block.setBottomMargin(MmToLayout(1));
        block.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
        cursor_.insertBlock(block);
        QTextCharFormat format = Plain();
        if (muted) {
            format.setForeground(kMuted);
            format.setFontPointSize(kSmallPoints);
        }
        cursor_.insertText(WithLineSeparators(text), format);
    }

    // A table with a header row; `widths` in percent.
    void Table(const QStringList& header, const std::vector<QStringList>& rows,
               const std::vector<qreal>& widths) {
        QTextBlockFormat spacer;
        spacer.setTopMargin(MmToLayout(1));
        cursor_.insertBlock(spacer);
        QTextTableFormat format;
        format.setBorder(MmToLayout(0.2));
        format.setBorderBrush(kRule);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(MmToLayout(1.4));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(header.isEmpty() ? 0 : 1);
        QList<QTextLength> constraints;
        for (const qreal w : widths)
            constraints << QTextLength(QTextLength::PercentageLength, w);
        format.setColumnWidthConstraints(constraints);
        const int headerRows = header.isEmpty() ? 0 : 1;
        QTextTable* table = cursor_.insertTable(static_cast<int>(rows.size()) + headerRows,
                                                static_cast<int>(widths.size()), format);
        lastTable_ = table;
        for (int c = 0; c < header.size(); ++c) {
            QTextTableCell cell = table->cellAt(0, c);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(kHeaderFill);
            cell.setFormat(cellFormat);
            QTextCharFormat bold = Plain();
            bold.setFontWeight(QFont::Bold);
            bold.setFontPointSize(kTablePoints);
            cell.firstCursorPosition().insertText(header[c], bold);
        }
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                QTextCharFormat cellText = Plain();
                cellText.setFontPointSize(kTablePoints);
                table->cellAt(static_cast<int>(r) + headerRows, c)
                    .firstCursorPosition()
                    .insertText(WithLineSeparators(rows[r][c]), cellText);
            }
        cursor_.movePosition(QTextCursor::End);
    }

    void Picture(const std::string& path, const std::vector<Mark>& marks, const QString& caption) {
        // One decoded picture per file: the PDF then holds it once, however
        // often it is shown.
        auto cached = decoded_.find(path);
        if (cached == decoded_.end())
            cached = decoded_.emplace(path, ReadPdfPicture(path)).first;
        const QImage& image = cached->second;
        if (image.isNull()) {
            platform::Log(platform::LogLevel::Warning, "pdf",
                          "the picture " + path + " cannot be read; the PDF shows its name");
            Paragraph(Q(platform::FileNameOf(path)), true);
            return;
        }
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setTopMargin(MmToLayout(2));
        cursor_.insertBlock(block);
        pictures_.Insert(cursor_, image, marks, bodyWidth_, bodyHeight_ * 0.42);
        QTextBlockFormat captionBlock;
        captionBlock.setAlignment(Qt::AlignHCenter);
        captionBlock.setBottomMargin(MmToLayout(2));
        cursor_.insertBlock(captionBlock);
        QTextCharFormat format = Plain();
        format.setForeground(kMuted);
        format.setFontPointSize(kSmallPoints);
        cursor_.insertText(caption, format);
    }

private:
    void HeadingBlock(const QString& heading, qreal points, qreal topMm, qreal bottomMm,
                      const QColor& colour) {
        QTextBlockFormat block;
        block.setTopMargin(MmToLayout(topMm));
        block.setBottomMargin(MmToLayout(bottomMm));
        cursor_.insertBlock(block);
        QTextCharFormat format = Plain();
        format.setFontPointSize(points);
        format.setFontWeight(QFont::Bold);
        format.setForeground(colour);
        cursor_.insertText(heading, format);
    }

    // Line breaks inside a text stay line breaks, not paragraph ends.
    static QString WithLineSeparators(QString text) {
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text.replace(QLatin1Char('\r'), QChar::LineSeparator);
        return text;
    }

    QTextCharFormat Plain() const {
        QTextCharFormat format;
        format.setFontPointSize(kBodyPoints);
        format.setForeground(Qt::black);
        return format;
    }

    struct Group {
        int firstBlock;
        int lastBlock;
        QTextFrame* table;
    };

    QTextDocument& document_;
    QTextCursor cursor_;
    const TextOf& text_;
    qreal bodyWidth_;
    qreal bodyHeight_;
    PdfPictures& pictures_;
    std::vector<Group> groups_;
    std::map<std::string, QImage> decoded_;
    int groupStart_ = 0;
    QTextFrame* lastTable_ = nullptr;
};

// "1.183 ± 0.061 /mm²"; "1.70 mm" where no uncertainty is stated.
QString FigureWithUnit(MeasurementKind kind, double value, double u) {
    const FigureText figure = FormatFigure(value, u);
    const QString unit = Q(std::string(UnitText(kind)));
    if (figure.uncertainty.empty())
        return Q(figure.value) + " " + unit;
    return Q(figure.value) + " ± " + Q(figure.uncertainty) + " " + unit;
}

QString Dash(const std::string& text) {
    return text.empty() ? QStringLiteral("–") : Q(text);
}

// "Low", or "Low (borderline)" for a figure whose interval reaches into
// the next band; "" without a rating.
QString RatingWords(const Builder& b, const Measurement& m) {
    if (m.rating.empty())
        return {};
    if (!m.borderline)
        return Q(m.rating);
    return b.Word("IDS_RATING_BORDERLINE").arg(Q(m.rating));
}

// "Calibrated 2027-01-02" (the date where known), "Nominal".
QString ScaleWords(const Builder& b, bool calibrated, const std::string& date = {}) {
    const QString words = b.Word(ScaleKey(calibrated));
    return calibrated && !date.empty() ? words + " " + Q(date) : words;
}

void Particulars(Builder& b, const Visit& visit) {
    const Customer& c = visit.customer;
    b.BeginGroup();
    b.Heading(b.Word("IDS_EXPORT_CUSTOMER"));
    std::vector<QStringList> rows;
    const auto add = [&](std::string_view key, const std::string& value) {
        if (!value.empty())
            rows.push_back({b.Word(key), Q(value)});
    };
    add("IDS_MEMBER_NAME", c.name);
    add("IDS_EXPORT_CUSTOMER_NUMBER", c.number);
    if (const std::string_view sexKey = SexKey(c.sex); !sexKey.empty())
        rows.push_back({b.Word("IDS_MEMBER_SEX"), b.Word(sexKey)});
    add("IDS_MEMBER_AGE", c.age);
    add("IDS_MEMBER_BIRTHDAY", c.birthDate);
    add("IDS_MEMBER_PHONE", c.phone);
    add("IDS_MEMBER_EMAIL", c.email);
    add("IDS_MEMBER_ADDRESS", c.address);
    add("IDS_MEMBER_OPERATE", c.operatorName);
    std::string when = IsoDateMinute(visit.start);
    if (visit.end.Known() && IsoDate(visit.end) == IsoDate(visit.start))
        when += " – " + IsoDateMinute(visit.end).substr(11);
    add("IDS_EXPORT_VISIT", when);
    b.Table({}, rows, {30, 70});
    b.EndGroup();
}

QString PictureCaption(const Builder& b, const std::string& spot, optics::Magnification m,
                       bool calibrated, const Moment& taken) {
    QStringList parts;
    if (!spot.empty())
        parts << Q(spot);
    parts << Q(std::string(optics::MagnificationText(m)));
    parts << ScaleWords(b, calibrated);
    if (taken.Known())
        parts << Q(IsoDateMinute(taken));
    return parts.join(QStringLiteral("  ·  "));
}

void Measurements(Builder& b, const Visit& visit) {
    if (visit.measurements.empty())
        return;
    b.BeginGroup();
    b.Heading(b.Word("IDS_EXPORT_MEASUREMENTS"));
    std::vector<QStringList> rows;
    for (const Measurement& m : visit.measurements)
        rows.push_back({Dash(m.spot), b.Word(KindKey(m.kind)),
                        FigureWithUnit(m.kind, m.value, m.uncertainty),
                        Q(std::string(optics::MagnificationText(m.magnification))),
                        ScaleWords(b, m.calibrated, m.calibrationDate),
                        m.rating.empty() ? QStringLiteral("–") : RatingWords(b, m)});
    b.Table({b.Word("IDS_EXPORT_SPOT"), b.Word("IDS_EXPORT_KIND"), b.Word("IDS_EXPORT_VALUE"),
             b.Word("IDS_TFMD_MULTIPLE"), b.Word("IDS_EXPORT_SCALE"), b.Word("IDS_EXPORT_RATING")},
            rows, {11, 16, 21, 16, 18, 18});
    // Once in the document: which uncertainty its ± are.
    b.Paragraph(b.Word("IDS_EXPORT_PLUSMINUS"), true);
    b.EndGroup();

    // Each measurement with its picture and marks.
    std::map<std::string, const Picture*> pictureOf;
    for (const Picture& p : visit.pictures)
        pictureOf.emplace(p.path, &p);
    for (const Measurement& m : visit.measurements) {
        if (m.picturePath.empty())
            continue;
        b.BeginGroup();
        QStringList heading{b.Word(KindKey(m.kind))};
        if (!m.spot.empty())
            heading << Q(m.spot);
        heading << FigureWithUnit(m.kind, m.value, m.uncertainty);
        if (!m.rating.empty())
            heading << RatingWords(b, m);
        b.SubHeading(heading.join(QStringLiteral("  ·  ")));
        const auto picture = pictureOf.find(m.picturePath);
        const Moment taken = picture != pictureOf.end() ? picture->second->takenAt : Moment{};
        b.Picture(m.picturePath, m.marks,
                  PictureCaption(b, m.spot, m.magnification, m.calibrated, taken));
        b.EndGroup();
    }
}

void Findings(Builder& b, const Visit& visit) {
    if (visit.findings.empty())
        return;
    b.Heading(b.Word("IDS_EXPORT_FINDINGS"));
    for (const Finding& f : visit.findings) {
        b.BeginGroup();
        if (!f.title.empty())
            b.SubHeading(Q(f.title));
        b.Paragraph(Q(f.text));
        b.EndGroup();
        if (!f.picturePath.empty()) {
            b.BeginGroup();
            b.Picture(f.picturePath, {}, Q(f.title));
            b.EndGroup();
        }
    }
}

void Products(Builder& b, const Visit& visit) {
    if (visit.products.empty())
        return;
    b.BeginGroup();
    b.Heading(b.Word("IDS_EXPORT_PRODUCTS"));
    std::vector<QStringList> rows;
    for (const Product& p : visit.products)
        rows.push_back({Q(p.name), Dash(p.model), Dash(p.price), Dash(p.function), Dash(p.course)});
    b.Table({b.Word("IDS_PRODUCT_NAME"), b.Word("IDS_PRODUCT_MODEL"), b.Word("IDS_SETUP_PRICE"),
             b.Word("IDS_PRODUCT_FUNCITON"), b.Word("IDS_PRODUCT_COURSE")},
            rows, {24, 16, 12, 32, 16});
    b.EndGroup();
}

void ProgressSection(Builder& b, const Visit& visit) {
    if (visit.progress.empty())
        return;
    b.BeginGroup();
    b.Heading(b.Word("IDS_EXPORT_PROGRESS"));
    if (visit.measurements.empty()) // said there otherwise
        b.Paragraph(b.Word("IDS_EXPORT_PLUSMINUS"), true);
    std::vector<QStringList> rows;
    for (const Progress& p : visit.progress) {
        const FigureText change = FormatFigure(p.change, p.changeU);
        const QString sign = p.change > 0 && change.value.front() != '-' ? "+" : "";
        const QString changeText =
            sign + Q(change.value) +
            (change.uncertainty.empty() ? QString()
                                        : QStringLiteral(" ± ") + Q(change.uncertainty));
        rows.push_back(
            {Dash(p.spot), b.Word(KindKey(p.kind)),
             FigureWithUnit(p.kind, p.earlier, p.earlierU) +
                 (p.earlierVisit.Known()
                      ? QString(QChar::LineSeparator) + Q(IsoDate(p.earlierVisit))
                      : QString()),
             FigureWithUnit(p.kind, p.later, p.laterU), changeText,
             b.Word(p.exceedsUncertainty ? "IDS_EXPORT_CHANGE_REAL" : "IDS_EXPORT_CHANGE_WITHIN")});
    }
    b.Table({b.Word("IDS_EXPORT_SPOT"), b.Word("IDS_EXPORT_KIND"), b.Word("IDS_EXPORT_EARLIER"),
             b.Word("IDS_EXPORT_NOW"), b.Word("IDS_EXPORT_CHANGE"), QString()},
            rows, {10, 17, 21, 19, 14, 19});
    b.EndGroup();
}

std::string PdfDate(const QDateTime& time) {
    const int offset = time.offsetFromUtc() / 60;
    char text[48];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", time.date().year(),
                  time.date().month(), time.date().day(), time.time().hour(), time.time().minute(),
                  time.time().second(), offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return text;
}

} // namespace

int RenderVisitPdf(const Visit& visit, const TextOf& text, const PdfOptions& options,
                   const std::string& path) {
    const QString title = Q(text("IDS_REPORT")) + QStringLiteral(" — ") + Q(visit.customer.name);
    const std::string subject = visit.customer.name + " " + IsoDate(visit.start);
    int pages = 0;
    {
        QPdfWriter writer(Q(path));
        writer.setResolution(kResolution);
        writer.setPageSize(
            QPageSize(options.paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
        writer.setPageMargins(QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(Q(options.creator));

        const QRectF area = writer.pageLayout().paintRectPixels(kResolution);
        const qreal headerHeight = MmToPixels(9);
        const qreal footerHeight = MmToPixels(8);
        const qreal bodyWidth = area.width();
        const qreal bodyHeight = area.height() - headerHeight - footerHeight;

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        QFont font;
        font.setFamilies(PdfFontFamilies(options.languageIndex));
        font.setPointSizeF(kBodyPoints);
        // Glyphs straight from the fonts' character maps: what Qt's writer
        // maps back to text, so every character can be copied and found.
        font.setStyleStrategy(QFont::PreferNoShaping);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(bodyWidth, bodyHeight));
        PdfPictures pictures(document);

        Builder b(document, text, bodyWidth, bodyHeight, pictures);
        b.Title(Q(text("IDS_REPORT")), Q(options.clinicName));
        Particulars(b, visit);
        Measurements(b, visit);
        Findings(b, visit);
        Products(b, visit);
        ProgressSection(b, visit);
        b.KeepGroupsTogether();

        pages = document.pageCount();
        QPainter painter;
        if (!painter.begin(&writer)) {
            platform::Log(platform::LogLevel::Error, "pdf", "the PDF " + path + " cannot be begun");
            return 0;
        }
        QFont small = font;
        small.setPointSizeF(kSmallPoints);
        const QString headerLeft = Q(options.clinicName);
        const QString headerRight =
            Q(visit.customer.name) + QStringLiteral("  ·  ") + Q(IsoDate(visit.start));
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            // Header (from the second page: the first has the title) and
            // footer: the clinic, the customer and date, the page.
            painter.setFont(small);
            painter.setPen(kMuted);
            if (page > 0) {
                const QRectF header(0, 0, bodyWidth, headerHeight - MmToPixels(2.5));
                painter.drawText(header, Qt::AlignLeft | Qt::AlignBottom, headerLeft);
                painter.drawText(header, Qt::AlignRight | Qt::AlignBottom, headerRight);
                painter.setPen(QPen(kRule, MmToPixels(0.25)));
                painter.drawLine(QPointF(0, headerHeight - MmToPixels(1.5)),
                                 QPointF(bodyWidth, headerHeight - MmToPixels(1.5)));
                painter.setPen(kMuted);
            }
            const QRectF footer(0, area.height() - footerHeight + MmToPixels(2), bodyWidth,
                                footerHeight - MmToPixels(2));
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                             Q(text("IDS_EXPORT_PAGE")).arg(page + 1).arg(pages));

            painter.save();
            painter.translate(0, headerHeight - page * bodyHeight);
            document.drawContents(&painter, QRectF(0, page * bodyHeight, bodyWidth, bodyHeight));
            painter.restore();
        }
        if (!painter.end()) {
            platform::Log(platform::LogLevel::Error, "pdf",
                          "the PDF " + path + " cannot be finished");
            return 0;
        }
    }

    // Author and subject, and text that copies as written.
    std::string pdf;
    if (!platform::ReadWholeFile(path, pdf)) {
        platform::Log(platform::LogLevel::Error, "pdf", "the PDF " + path + " cannot be read back");
        return 0;
    }
    int leftInRanges = 0;
    MendRadicalMappings(pdf, &leftInRanges);
    if (leftInRanges > 0)
        platform::Log(platform::LogLevel::Warning, "pdf",
                      std::to_string(leftInRanges) + " radicals in a run of " + path +
                          " copy as radicals");
    PdfInformation information;
    information.title = title.toStdString();
    information.author = options.clinicName;
    information.subject = subject;
    information.creator = options.creator;
    information.producer = "Qt " QT_VERSION_STR;
    information.creationDate = PdfDate(QDateTime::currentDateTime());
    if (!AppendInformation(pdf, information) || !platform::WriteFileAtomically(path, pdf)) {
        platform::Log(platform::LogLevel::Error, "pdf", "the PDF " + path + " cannot be finished");
        return 0;
    }
    return pages;
}

PdfOutcome WriteVisitPdf(const Visit& visit, const TextOf& text, const PdfOptions& options,
                         const std::string& folder, const std::string& stem) {
    PdfOutcome outcome;
    if (const int error = platform::MakeWritableFolder(folder); error != 0) {
        platform::Log(platform::LogLevel::Error, "pdf",
                      "the folder " + folder + " cannot be written: " + platform::ErrorText(error));
        outcome.kind = PdfOutcome::Kind::Failed;
        outcome.detail = folder;
        return outcome;
    }
    const std::optional<std::string> path =
        platform::CreateUniqueFileWith(folder, stem, ".pdf", [&](const std::string& temporary) {
            outcome.pages = RenderVisitPdf(visit, text, options, temporary);
            return outcome.pages > 0;
        });
    if (!path) {
        platform::Log(platform::LogLevel::Error, "pdf", "no PDF could be written in " + folder);
        outcome.kind = PdfOutcome::Kind::Failed;
        outcome.detail = folder;
        return outcome;
    }
    outcome.path = *path;
    return outcome;
}

} // namespace exports
