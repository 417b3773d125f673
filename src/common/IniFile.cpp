/*
 * Keeps an INI file as a vector of parsed lines that still carry their raw text, so writing
 * reproduces untouched lines exactly. The constructor splits the file into lines and Parse
 * classifies each one. Every lookup scans lines_: a section spans from its header to the next
 * header (SectionEnd), and FindKey searches only that span, so lines above the first header belong
 * to no section. Each Write, Delete or Erase call copies lines_, edits it and calls Save; when
 * Save fails the copy is put back, so memory and disk agree.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace ovo {

namespace {

// INI files are small; anything larger is not one of ours.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

bool SameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString &s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

QString Unquote(const QString &value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    QFile file(path_);
    // An unopenable or oversized file leaves lines_ empty, so a later write replaces the file with
    // only the newly written lines.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxIniBytes)
        return;
    QByteArray bytes = file.readAll();
    // Drops the UTF-8 byte-order mark so it does not become part of the first line's name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString content = QString::fromUtf8(bytes);
    if (content.isEmpty())
        return;
    QStringList rows = content.split(QLatin1Char('\n'));
    // split() always yields at least one element, so back() is valid. For "a\r\nb\r\n" the rows
    // are "a\r", "b\r" and "", and the empty last one is dropped.
    if (rows.back().isEmpty())
        rows.removeLast(); // the final line break ends the last line
    for (QString &row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        lines_.push_back(Parse(row));
    }
}

IniFile::Line IniFile::Parse(const QString &raw) {
    Line line;
    line.raw = raw;
    const QString trimmed = raw.trimmed();
    // A line starting with "[" is never a key, even when it holds "=". "[]" gives a section with
    // an empty name, and "[abc" without "]" stays OTHER. Text after "]" is ignored.
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::SECTION;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    // eq > 0 requires a non-empty name, so "=x" stays OTHER. No comment marker is recognised, so
    // ";a=1" parses as key ";a".
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq > 0) {
        line.kind = Line::KEY;
        line.name = trimmed.left(eq).trimmed();
        line.value = Unquote(trimmed.mid(eq + 1).trimmed());
    }
    return line;
}

// The first header with a matching name wins, so a later duplicate section is only reached after
// this one is erased.
int IniFile::FindSection(const QString &section) const {
    const QString name = section.trimmed();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::SECTION && SameName(lines_[i].name, name))
            return int(i);
    return -1;
}

// For lines [S, K, K, T] with headers at 0 and 3, SectionEnd(0) is 3. The last section ends at
// lines_.size().
int IniFile::SectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::SECTION)
        ++i;
    return int(i);
}

int IniFile::FindKey(int header, const QString &key) const {
    const QString name = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (lines_[size_t(i)].kind == Line::KEY && SameName(lines_[size_t(i)].name, name))
            return i;
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const {
    const int header = FindSection(section);
    if (header < 0)
        return defaultValue;
    const int at = FindKey(header, key);
    return at < 0 ? defaultValue : lines_[size_t(at)].value;
}

// "$1F" reads 31 and "0x1F" reads 31. Hexadecimal is parsed unsigned and then cast, so
// "0xFFFFFFFF" reads -1. A missing key reads as empty and gives defaultValue.
int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
    const QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = int(text.mid(1).toUInt(&ok, 16));
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = int(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const {
    // "2" reads true, while "yes" is not a number and gives defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Each rejected character would change how the written line re-parses: a line break splits it,
    // "]" ends the header early, "=" splits the key, and a leading "[" makes a section.
    if (sectionName.isEmpty() || keyName.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || sectionName.contains(QLatin1Char(']')) || keyName.contains(QLatin1Char('=')) ||
        keyName.startsWith(QLatin1Char('[')))
        return false;
    // Snapshot used to roll back when Save fails.
    const auto before = lines_;
    const QString raw = keyName + QLatin1Char('=') + value;
    int header = FindSection(sectionName);
    if (header < 0) {
        lines_.push_back(Parse(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        lines_.push_back(Parse(raw));
    } else if (const int at = FindKey(header, keyName); at >= 0) {
        // Replaces the whole raw line of the first match, so its old spacing is lost and later
        // duplicates stay untouched.
        lines_[size_t(at)] = Parse(raw);
    } else {
        // After the section's last key (blank lines and comments after it stay
        // between this section and the next).
        int insert = header + 1;
        const int end = SectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines_[size_t(i)].kind == Line::KEY)
                insert = i + 1;
        lines_.insert(lines_.begin() + insert, Parse(raw));
    }
    if (!Save()) {
        lines_ = before;
        return false;
    }
    return true;
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString &section) const {
    return FindSection(section) >= 0;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const {
    const int header = FindSection(section);
    return header >= 0 && FindKey(header, key) >= 0;
}

QStringList IniFile::ReadSections() const {
    QStringList names;
    for (const Line &line : lines_)
        if (line.kind == Line::SECTION && std::none_of(names.begin(), names.end(), [&](const QString &n) {
                return SameName(n, line.name);
            }))
            names << line.name;
    return names;
}

QStringList IniFile::ReadSection(const QString &section) const {
    QStringList keys;
    const int header = FindSection(section);
    if (header < 0)
        return keys;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line &line = lines_[size_t(i)];
        if (line.kind == Line::KEY &&
            std::none_of(keys.begin(), keys.end(), [&](const QString &k) { return SameName(k, line.name); }))
            keys << line.name;
    }
    return keys;
}

// A missing section or key counts as success and writes nothing. Only the first match is removed,
// so a later duplicate becomes the one found.
bool IniFile::DeleteKey(const QString &section, const QString &key) {
    const int header = FindSection(section);
    if (header < 0)
        return true;
    const int at = FindKey(header, key);
    if (at < 0)
        return true;
    const auto before = lines_;
    lines_.erase(lines_.begin() + at);
    if (!Save()) {
        lines_ = before;
        return false;
    }
    return true;
}

bool IniFile::EraseSection(const QString &section) {
    const int header = FindSection(section);
    if (header < 0)
        return true;
    const auto before = lines_;
    // Removes the header and everything up to the next header, comments and blank lines included.
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    if (!Save()) {
        lines_ = before;
        return false;
    }
    return true;
}

QString IniFile::text() const {
    QString out;
    for (const Line &line : lines_) {
        out += line.raw;
        // Every line gets CR LF, the last one too, so a file read without a final line break gains
        // one when saved.
        out += QLatin1String("\r\n");
    }
    return out;
}

bool IniFile::Save() const {
    // QSaveFile writes to a temporary file and replaces the target only on commit(); any earlier
    // return leaves the old file intact.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text().toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace ovo
