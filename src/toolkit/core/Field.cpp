/*
 * A typed column of a Dataset. It holds how the column is shown and edited (formats, mask, range,
 * display values, lookup), which the chained setters fill in, while its value itself lives in the
 * dataset and is reached through valueOf and setFieldValue. Every write passes through normalize,
 * which converts the value to the field's type first. displayTextOf gives the shown text, while
 * text and setText form the editor's round trip, parsing typed input and rejecting bad input with
 * a DatabaseError. formatNumber renders numbers by a pattern of '0' and '#' digits.
 */
#include "Field.h"

#include "Clock.h"
#include "Dataset.h"
#include "Errors.h"
#include "Text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tk {

// Every read and write goes through dataset_, so the dataset must stay valid while the field is
// used.
Field::Field(Dataset* dataset, const QString& fieldName, FieldType type, int size, FieldKind kind)
    : dataset_(dataset), fieldName_(fieldName), type_(type), size_(size), kind_(kind) {}

// The dataset's name and the field's name are joined with no separator: "Guests" and "Name" give
// "GuestsName".
QString Field::name() const {
    return dataset_->name() + fieldName_;
}

// Each setter returns the field so that settings can be chained.
Field& Field::setDisplayLabel(const QString& label) {
    label_ = label;
    return *this;
}
Field& Field::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    return *this;
}
Field& Field::setEditFormat(const QString& format) {
    editFormat_ = format;
    return *this;
}
Field& Field::setEditMask(const QString& mask) {
    // The mask is parsed once here, not at each display.
    mask_ = EditMask(mask);
    return *this;
}
Field& Field::setDisplayValues(const QString& values) {
    displayValues_ = values;
    return *this;
}
Field& Field::setFixedChar(bool fixed) {
    fixed_ = fixed;
    return *this;
}
Field& Field::setDefaultValue(const QVariant& value) {
    default_ = value;
    return *this;
}
Field& Field::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    return *this;
}
Field& Field::setDisplayWidth(int characters) {
    displayWidth_ = characters;
    return *this;
}
// The range is checked only by setText for Integer and AutoInc fields; setValue and normalize do
// not apply it.
Field& Field::setRange(int minimum, int maximum) {
    hasRange_ = true;
    minimum_ = minimum;
    maximum_ = maximum;
    return *this;
}
// Chooses how setText resolves a two-digit year; normalize's parsing uses parseDateTime's default.
Field& Field::setPastDate(bool past) {
    pastDate_ = past;
    return *this;
}
// The second argument is stored as lookupTargetKey_, and keyField as lookupKeyField_.
Field& Field::setLookup(Dataset* lookupDataset, const QString& keyField, const QString& lookupKeyField,
                        const QString& resultField) {
    lookupDataset_ = lookupDataset;
    lookupKeyField_ = keyField;
    lookupTargetKey_ = lookupKeyField;
    lookupResult_ = resultField;
    return *this;
}

// An explicit width wins; otherwise it comes from the type. A String uses its size, or 20 when the
// size is 0. A DateTime with a format uses the format's length ("dd.mm.yyyy" gives 10). Integer,
// AutoInc and Float fall to 10.
int Field::displayWidth() const {
    if (displayWidth_ > 0)
        return displayWidth_;
    switch (type_) {
    case FieldType::String:
        return size_ > 0 ? size_ : 20;
    case FieldType::DateTime:
        return displayFormat_.isEmpty() ? 18 : int(displayFormat_.size());
    case FieldType::Boolean:
        return 5;
    case FieldType::Memo:
        return 10;
    default:
        return 10;
    }
}

QVariant Field::value() const {
    return dataset_->valueOf(*this);
}

// The value is converted before the dataset stores it, so the dataset holds only values of the
// field's type; normalize may throw DatabaseError for text it cannot convert.
void Field::setValue(const QVariant& value) {
    dataset_->setFieldValue(*this, normalize(value));
}

// A Boolean gives "True"/"False" here whatever its display values; a null value gives an empty
// string.
QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    if (type_ == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (type_ == FieldType::DateTime)
        return displayTextOf(v);
    return v.toString();
}

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The fraction of a DateTime
// is its time, so 45000.75 gives 45001.
int Field::asInteger() const {
    const QVariant v = value();
    if (type_ == FieldType::Float || type_ == FieldType::DateTime)
        return int(std::lround(v.toDouble()));
    return v.toInt();
}

double Field::asFloat() const {
    return value().toDouble();
}
// The double is returned as the TDateTime; a null value gives 0.
TDateTime Field::asDateTime() const {
    return value().toDouble();
}

// A string counts as true only for "true", "1" or "a" after trimming, in any case; any other
// string is false.
bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("a");
    }
    return v.toBool();
}

// An empty pattern gives the locale's form with up to 15 significant digits. Otherwise every
// character after the '.' is one decimal, and only the '0's before it count as minimum whole
// digits, so other characters there (a ',') group nothing. With "0.0#", 3.10 rounds to "3.10",
// drops one trailing zero and gives "3,1" in a Czech locale. With "#.##", 0.5 gives ",5".
QString formatNumber(const QString& pattern, double value) {
    if (pattern.isEmpty())
        return QLocale().toString(value, 'g', 15);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int decimals = int(fracPart.size());
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString whole = digits, frac;
    if (decimals > 0) {
        whole = digits.section(QLatin1Char('.'), 0, 0);
        frac = digits.section(QLatin1Char('.'), 1, 1);
        // The fraction keeps at least as many digits as the fraction pattern has '0's.
        while (frac.size() > fracPart.count(QLatin1Char('0')) && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    // A pattern with no '0' before the point shows no lone leading zero; with "#", 0 gives an
    // empty string.
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    QString out = whole;
    if (!frac.isEmpty())
        out += QLocale().decimalPoint() + frac;
    // The sign comes from the original value, after the digits were built from its absolute value.
    if (value < 0 && !out.isEmpty())
        out.prepend(QLatin1Char('-'));
    return out;
}

// Shown text, as opposed to text's edit form.
QString Field::displayTextOf(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    switch (type_) {
    case FieldType::Boolean: {
        const bool b = v.toBool();
        // Display values are "true text;false text"; a missing part gives an empty text.
        if (!displayValues_.isEmpty()) {
            const QStringList parts = displayValues_.split(QLatin1Char(';'));
            return b ? parts.value(0) : parts.value(1);
        }
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    case FieldType::Integer:
    case FieldType::AutoInc:
        // The int is passed to formatNumber as a double.
        return displayFormat_.isEmpty() ? QString::number(v.toInt())
                                        : formatNumber(displayFormat_, v.toInt());
    case FieldType::Float:
        // An empty format falls to formatNumber's locale form.
        return formatNumber(displayFormat_, v.toDouble());
    case FieldType::DateTime: {
        if (!displayFormat_.isEmpty())
            return formatDateTime(displayFormat_, v.toDouble());
        // Without a format, a whole number is a date alone, so 45000.0 shows no time, while any
        // fraction shows the time with seconds.
        const double d = v.toDouble();
        return formatDateTime(
            d == std::floor(d) ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:nn:ss"), d);
    }
    case FieldType::String:
        // A masked text shows with its literals, as it is typed (a postcode "110 00").
        if (!mask_.isEmpty() && !mask_.storesLiterals()) {
            // The mask pads unfilled places with blanks, and trailing ones are cut from the shown
            // text.
            QString shown = mask_.display(v.toString());
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            return shown;
        }
        break;
    case FieldType::Memo:
        break;
    }
    return v.toString();
}

QString Field::displayText() const {
    return displayTextOf(value());
}

// The form the editor shows, which setText parses back.
QString Field::text() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (type_) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return editFormat_.isEmpty() ? QString::number(v.toInt()) : formatNumber(editFormat_, v.toInt());
    case FieldType::Float:
        return formatNumber(editFormat_, v.toDouble());
    case FieldType::DateTime: {
        const double d = v.toDouble();
        // Without a format, the time appears only when the value has a fraction; with one, only
        // when the format has an 'h'. The edit form shows hours and minutes but no seconds.
        const bool withTime = displayFormat_.isEmpty()
                                  ? d != std::floor(d)
                                  : displayFormat_.contains(QLatin1Char('h'), Qt::CaseInsensitive);
        return formatDateTime(withTime ? QStringLiteral("dd.mm.yyyy hh:nn") : QStringLiteral("dd.mm.yyyy"),
                              d);
    }
    case FieldType::String:
    case FieldType::Memo:
        return v.toString(); // the editor applies the mask itself
    // Boolean takes its display values from displayTextOf.
    default:
        return displayTextOf(v);
    }
}

// Input is parsed trimmed, but a String or Memo stores the text as typed, blanks included. Empty
// input clears a number, Boolean or DateTime to null.
void Field::setText(const QString& text) {
    const QString t = text.trimmed();
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
        setValue(text);
        return;
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (t.isEmpty()) {
            setValue(QVariant());
            return;
        }
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' není platné celé číslo.").arg(t));
        if (hasRange_ && (n < minimum_ || n > maximum_))
            throw DatabaseError(QStringLiteral("Hodnota %1 pole %2 není v rozsahu %3 až %4.")
                                    .arg(n)
                                    .arg(displayLabel())
                                    .arg(minimum_)
                                    .arg(maximum_));
        setValue(n);
        return;
    }
    case FieldType::Float: {
        if (t.isEmpty()) {
            setValue(QVariant());
            return;
        }
        bool ok = false;
        // The locale's form is tried first ("3,5" in a Czech locale), then the C form ("3.5").
        double d = QLocale().toDouble(t, &ok);
        if (!ok)
            d = t.toDouble(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' není platné číslo.").arg(t));
        setValue(d);
        return;
    }
    case FieldType::Boolean: {
        const QStringList parts = displayValues_.isEmpty()
                                      ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                      : displayValues_.split(QLatin1Char(';'));
        // Besides its display values, a Boolean always takes "1" and "0"; display texts are
        // compared in any case.
        if (t.compare(parts.value(0), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            setValue(true);
        else if (t.compare(parts.value(1), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            setValue(false);
        else if (t.isEmpty())
            setValue(QVariant());
        else
            throw DatabaseError(QStringLiteral("'%1' není platná logická hodnota.").arg(t));
        return;
    }
    case FieldType::DateTime: {
        if (t.isEmpty()) {
            setValue(QVariant());
            return;
        }
        TDateTime d = 0;
        // pastDate_ resolves a two-digit year to the past rather than to the nearest year.
        if (!parseDateTime(t, d, pastDate_ ? TwoDigitYear::Past : TwoDigitYear::Nearest))
            throw DatabaseError(QStringLiteral("'%1' není platné datum a čas.").arg(t));
        setValue(d);
        return;
    }
    }
}

// Converts a value written by code to the field's type; an invalid or null value stays null for
// every type.
QVariant Field::normalize(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    switch (type_) {
    case FieldType::String: {
        // A Boolean written into a String field becomes "True"/"False"; other values are passed
        // through validText and cut to the field's size, unless the size is 0.
        const QString s = v.typeId() == QMetaType::Bool
                              ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                              : validText(v.toString());
        return size_ > 0 ? cutText(s, size_) : s;
    }
    case FieldType::Memo:
        // A Memo is not cut to any size.
        return validText(v.toString());
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // Text must parse as a whole integer after trimming, so "12.5" throws, while a double is
        // rounded.
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const int n = v.toString().trimmed().toInt(&ok);
            if (!ok)
                throw DatabaseError(QStringLiteral("'%1' není platné celé číslo.").arg(v.toString()));
            return n;
        }
        if (v.typeId() == QMetaType::Double)
            return int(std::lround(v.toDouble()));
        return v.toInt();
    }
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("a");
        }
        return v.toBool();
    case FieldType::DateTime:
        // QDateTime and QDate values are converted to the field's day-number form; any other
        // non-text value is taken as that number.
        if (v.typeId() == QMetaType::QDateTime)
            return fromDateTime(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return fromDate(v.toDate());
        if (v.typeId() == QMetaType::QString) {
            TDateTime d = 0;
            if (!parseDateTime(v.toString(), d))
                throw DatabaseError(QStringLiteral("'%1' není platné datum a čas.").arg(v.toString()));
            return d;
        }
        return v.toDouble();
    }
    // Reached only for a type_ outside the enumeration's values.
    return v;
}

} // namespace tk
