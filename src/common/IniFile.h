// Windows INI files ("OvoIEEnvironment.INI", "OVOWEBINFO.INI",
// "Update_OvoEditor.INI" ...), read and written the way Windows does.
//
// Format: "[Section]" lines and "Key=Value" lines; section and key names are
// looked up case-insensitively and written verbatim; blanks around names and
// values are ignored when reading, and one pair of matching quotes around a
// value is dropped. The first of several equal sections or keys wins. Lines
// that are neither (comments, blank lines) are kept as they are. Writing
// keeps every other line and their order, adds new keys at the end of their
// section and new sections at the end of the file, and ends lines with CR LF.
// Text is UTF-8 (a leading byte-order mark is skipped).
//
// Every Write/Delete/Erase call updates the file at once, as Windows does; it
// returns false (and changes nothing) when the names or value cannot be stored
// (empty name, a line break, "]" in a section or "=" in a key) or the file
// cannot be written.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ovo {

class IniFile {
public:
    // Reads `path` when it exists; a missing or unreadable file reads as empty.
    explicit IniFile(QString path);

    const QString &fileName() const { return path_; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Decimal, or hexadecimal with "0x" or "$"; defaultValue when not a number.
    int ReadInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    // ReadInteger(...) != 0.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue = false) const;

    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value); // "1" / "0"

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // Section names in file order (first spelling of each).
    QStringList ReadSections() const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString &section) const;

    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // The whole text as it would be written.
    QString text() const;

private:
    struct Line {
        enum Kind { OTHER, SECTION, KEY } kind = OTHER;
        QString raw;   // the line as read or written
        QString name;  // section or key name, trimmed
        QString value; // key value, trimmed and unquoted
    };

    static Line Parse(const QString &raw);
    // Index of the section's header line, -1 when missing.
    int FindSection(const QString &section) const;
    // End of the section starting at header: index of the next header or size().
    int SectionEnd(int header) const;
    int FindKey(int header, const QString &key) const;
    bool Save() const;

    QString path_;
    std::vector<Line> lines_;
};

} // namespace ovo
