#include "records/VisitCodec.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <stdexcept>

namespace records {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

std::string JsonText(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

std::string JsonText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// An empty text stands for an empty list or object.
std::optional<QJsonDocument> JsonOf(std::string_view text) {
    if (text.empty())
        return QJsonDocument();
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// Thrown inside a row's reading, caught where the row is read.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QJsonArray ArrayOf(std::string_view text, const char* what) {
    const auto document = JsonOf(text);
    if (!document || (!document->isNull() && !document->isArray()))
        throw Unreadable(std::string(what) + " is no JSON list");
    return document->array();
}

QJsonObject ObjectOf(std::string_view text, const char* what) {
    const auto document = JsonOf(text);
    if (!document || (!document->isNull() && !document->isObject()))
        throw Unreadable(std::string(what) + " is no JSON object");
    return document->object();
}

double Number(const QJsonValue& value, const char* what) {
    if (!value.isDouble())
        throw Unreadable(std::string(what) + " is no number");
    return value.toDouble();
}

std::string Text(const QJsonValue& value, const char* what) {
    if (!value.isString())
        throw Unreadable(std::string(what) + " is no text");
    return S(value.toString());
}

double NumberIn(const std::string& text, const char* what) {
    const auto number = NumberOf(text);
    if (!number)
        throw Unreadable(std::string(what) + " \"" + text + "\" is no number");
    return *number;
}

VisitTime TimeIn(const std::string& text, const char* what) {
    const auto time = TimeOf(text);
    if (!time)
        throw Unreadable(std::string(what) + " \"" + text + "\" is no time");
    return *time;
}

optics::Magnification MagnificationIn(const std::string& text) {
    const auto m = MagnificationOf(text);
    if (!m)
        throw Unreadable("magnification \"" + text + "\" is unknown");
    return *m;
}

QJsonObject ScaleObject(const VisitScale& scale) {
    return {{"magnification", Q(std::string(MagnificationKey(scale.magnification)))},
            {"origin", Q(std::string(ScaleOriginKey(scale.origin)))},
            {"field_mm", scale.fieldMm},
            {"field_mm_u", scale.fieldMmU},
            {"date", Q(scale.date)}};
}

VisitScale ScaleFrom(const QJsonObject& object) {
    VisitScale scale;
    scale.magnification = MagnificationIn(Text(object["magnification"], "magnification"));
    const auto origin = ScaleOriginOf(Text(object["origin"], "scale origin"));
    if (!origin)
        throw Unreadable("the scale origin is unknown");
    scale.origin = *origin;
    scale.fieldMm = Number(object["field_mm"], "field width");
    scale.fieldMmU = Number(object["field_mm_u"], "field width uncertainty");
    scale.date = Text(object["date"], "calibration date");
    return scale;
}

QJsonArray TextArray(const std::vector<std::string>& texts) {
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Q(text));
    return array;
}

std::vector<std::string> TextsFrom(const QJsonArray& array, const char* what) {
    std::vector<std::string> texts;
    for (const QJsonValue& value : array)
        texts.push_back(Text(value, what));
    return texts;
}

QJsonObject TextObject(const std::map<std::string, std::string>& texts) {
    QJsonObject object;
    for (const auto& [name, text] : texts)
        object.insert(Q(name), Q(text));
    return object;
}

std::map<std::string, std::string> TextsFrom(const QJsonObject& object, const char* what) {
    std::map<std::string, std::string> texts;
    for (auto it = object.begin(); it != object.end(); ++it)
        texts[S(it.key())] = Text(it.value(), what);
    return texts;
}

template <typename Read>
auto Reading(std::string& error, Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Unreadable& unreadable) {
        error = unreadable.what();
        return std::nullopt;
    }
}

} // namespace

std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> NumberOf(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string TimeText(VisitTime time) {
    if (time == 0)
        return {};
    return S(QDateTime::fromMSecsSinceEpoch(time, Qt::UTC).toString(Qt::ISODateWithMs));
}

std::optional<VisitTime> TimeOf(std::string_view text) {
    if (text.empty())
        return 0;
    const QDateTime time = QDateTime::fromString(Q(std::string(text)), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

std::string_view MagnificationKey(optics::Magnification m) {
    return optics::MagnificationText(m);
}

std::optional<optics::Magnification> MagnificationOf(std::string_view text) {
    for (optics::Magnification m : optics::kMagnifications)
        if (optics::MagnificationText(m) == text)
            return m;
    return std::nullopt;
}

std::string_view ScaleOriginKey(optics::ScaleOrigin origin) {
    return origin == optics::ScaleOrigin::Calibrated ? "calibrated" : "nominal";
}

std::optional<optics::ScaleOrigin> ScaleOriginOf(std::string_view text) {
    if (text == "calibrated")
        return optics::ScaleOrigin::Calibrated;
    if (text == "nominal")
        return optics::ScaleOrigin::Nominal;
    return std::nullopt;
}

RowText::RowText(const TableSpec& spec) : spec_(spec), values_(spec.columns.size()) {}

RowText::RowText(const TableSpec& spec, std::vector<std::string> values)
    : spec_(spec), values_(std::move(values)) {
    values_.resize(spec.columns.size());
}

size_t RowText::IndexOf(std::string_view column) const {
    for (size_t i = 0; i < spec_.columns.size(); ++i)
        if (spec_.columns[i] == column)
            return i;
    throw std::logic_error("no column " + std::string(column) + " in " + spec_.table);
}

void RowText::Set(std::string_view column, std::string text) {
    values_[IndexOf(column)] = std::move(text);
}

const std::string& RowText::Get(std::string_view column) const {
    return values_[IndexOf(column)];
}

std::vector<std::string> VisitRow(const TableSpec& spec, const VisitHead& head) {
    RowText row(spec);
    const VisitOpening& o = head.opening;
    row.Set("Number", head.number);
    row.Set("Customer", o.customer);
    row.Set("CustomerName", o.customerName);
    row.Set("Folder", o.folder);
    row.Set("Started", TimeText(o.started));
    row.Set("Ended", TimeText(head.ended));
    row.Set("Camera", o.camera);
    QJsonArray scales;
    for (const VisitScale& scale : o.calibration)
        scales.append(ScaleObject(scale));
    row.Set("Calibration", JsonText(scales));
    row.Set("Findings", JsonText(QJsonObject{{"texts", TextObject(head.findings.texts)},
                                             {"pictures", TextObject(head.findings.pictures)}}));
    row.Set("Problems", JsonText(TextArray(head.findings.problems)));
    row.Set("Products", JsonText(TextArray(head.findings.products)));
    row.Set("Removed", TimeText(head.removed));
    return row.Values();
}

std::optional<VisitHead> VisitHeadOf(const TableSpec& spec, const StoredRow& stored,
                                     std::string& error) {
    return Reading(error, [&] {
        const RowText row(spec, stored.values);
        VisitHead head;
        head.number = row.Get("Number");
        VisitOpening& o = head.opening;
        o.customer = row.Get("Customer");
        o.customerName = row.Get("CustomerName");
        o.folder = row.Get("Folder");
        o.started = TimeIn(row.Get("Started"), "start");
        head.ended = TimeIn(row.Get("Ended"), "end");
        o.camera = row.Get("Camera");
        for (const QJsonValue& scale : ArrayOf(row.Get("Calibration"), "calibration"))
            o.calibration.push_back(ScaleFrom(scale.toObject()));
        const QJsonObject findings = ObjectOf(row.Get("Findings"), "findings");
        head.findings.texts = TextsFrom(findings["texts"].toObject(), "finding");
        head.findings.pictures = TextsFrom(findings["pictures"].toObject(), "finding picture");
        head.findings.problems = TextsFrom(ArrayOf(row.Get("Problems"), "problems"), "problem");
        head.findings.products = TextsFrom(ArrayOf(row.Get("Products"), "products"), "product");
        head.removed = TimeIn(row.Get("Removed"), "removal");
        return head;
    });
}

std::vector<std::string> PictureRow(const TableSpec& spec, const std::string& visit,
                                    const VisitPicture& picture) {
    RowText row(spec);
    row.Set("Visit", visit);
    row.Set("Path", picture.path);
    row.Set("Spot", picture.spot);
    row.Set("Magnification", std::string(MagnificationKey(picture.magnification)));
    row.Set("Taken", TimeText(picture.taken));
    return row.Values();
}

std::optional<VisitPicture> PictureOf(const TableSpec& spec, const StoredRow& stored,
                                      std::string& error) {
    return Reading(error, [&] {
        const RowText row(spec, stored.values);
        VisitPicture picture;
        picture.path = row.Get("Path");
        picture.spot = row.Get("Spot");
        picture.magnification = MagnificationIn(row.Get("Magnification"));
        picture.taken = TimeIn(row.Get("Taken"), "picture time");
        return picture;
    });
}

std::vector<std::string> MeasurementRow(const TableSpec& spec, const std::string& visit,
                                        const VisitMeasurement& m) {
    RowText row(spec);
    row.Set("Visit", visit);
    row.Set("Kind", m.kind);
    row.Set("Value", NumberText(m.value));
    row.Set("Uncertainty", NumberText(m.uncertainty));
    row.Set("Scale", JsonText(ScaleObject(m.scale)));
    row.Set("Picture", m.picture);
    row.Set("ResultPicture", m.resultPicture);
    row.Set("Spot", m.spot);
    QJsonArray marks;
    for (const VisitMark& mark : m.marks)
        marks.append(QJsonArray{mark.x, mark.y, Q(mark.kind)});
    row.Set("Marks", JsonText(marks));
    QJsonArray diameters;
    for (double d : m.diameters)
        diameters.append(d);
    row.Set("Diameters", JsonText(diameters));
    row.Set("Made", TimeText(m.made));
    return row.Values();
}

std::optional<VisitMeasurement> MeasurementOf(const TableSpec& spec, const StoredRow& stored,
                                              std::string& error) {
    return Reading(error, [&] {
        const RowText row(spec, stored.values);
        VisitMeasurement m;
        m.kind = row.Get("Kind");
        m.value = NumberIn(row.Get("Value"), "value");
        m.uncertainty = NumberIn(row.Get("Uncertainty"), "uncertainty");
        m.scale = ScaleFrom(ObjectOf(row.Get("Scale"), "scale"));
        m.picture = row.Get("Picture");
        m.resultPicture = row.Get("ResultPicture");
        m.spot = row.Get("Spot");
        for (const QJsonValue& value : ArrayOf(row.Get("Marks"), "marks")) {
            const QJsonArray mark = value.toArray();
            if (mark.size() != 3)
                throw Unreadable("a mark is not [x, y, kind]");
            m.marks.push_back(
                {Number(mark[0], "mark x"), Number(mark[1], "mark y"), Text(mark[2], "mark kind")});
        }
        for (const QJsonValue& value : ArrayOf(row.Get("Diameters"), "diameters"))
            m.diameters.push_back(Number(value, "diameter"));
        m.made = TimeIn(row.Get("Made"), "measurement time");
        return m;
    });
}

std::vector<std::string> PageRow(const TableSpec& spec, const std::string& visit,
                                 const VisitPage& page) {
    RowText row(spec);
    row.Set("Visit", visit);
    row.Set("Kind", page.kind);
    row.Set("Path", page.path);
    row.Set("Picture", page.picture);
    row.Set("Written", TimeText(page.written));
    return row.Values();
}

std::optional<VisitPage> PageOf(const TableSpec& spec, const StoredRow& stored,
                                std::string& error) {
    return Reading(error, [&] {
        const RowText row(spec, stored.values);
        VisitPage page;
        page.kind = row.Get("Kind");
        page.path = row.Get("Path");
        page.picture = row.Get("Picture");
        page.written = TimeIn(row.Get("Written"), "page time");
        return page;
    });
}

} // namespace records
