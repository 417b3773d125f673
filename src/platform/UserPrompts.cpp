/*
 * Implements the prompt interface twice. QtUserPrompts maps each call onto a static Qt dialog
 * parented to parent_ and turns an empty result into nullopt. ScriptedUserPrompts records each
 * call in `prompts` and, except for ShowMessage, pops the next queued answer through take. Filters
 * travel as one ";;"-separated string, and the helpers translate between a filter name and its
 * 0-based index.
 */
#include "platform/UserPrompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace ovo {

QString MessageCaption() {
    return QStringLiteral("☆ 오보 앨범 이미지 편집 ☆");
}

UserPrompts::~UserPrompts() = default;

namespace {

QString CaptionOr(const QString &caption) {
    return caption.isEmpty() ? MessageCaption() : caption;
}

QString FilterAt(const QString &filter, int index) {
    const QStringList filters = filter.split(QStringLiteral(";;"));
    // For "a;;b", index 1 gives "b"; index 2 or -1 gives an empty filter name.
    return index >= 0 && index < filters.size() ? filters.at(index) : QString();
}

void StoreFilterIndex(const QString &filter, const QString &chosen, int *filterIndex) {
    if (!filterIndex)
        return;
    // A chosen name that is not among the filters leaves *filterIndex unchanged.
    const int index = int(filter.split(QStringLiteral(";;")).indexOf(chosen));
    if (index >= 0)
        *filterIndex = index;
}

} // namespace

// ---------------------------------------------------------------- Qt

void QtUserPrompts::ShowMessage(const QString &text, const QString &caption) {
    QMessageBox::information(parent_, CaptionOr(caption), text);
}

bool QtUserPrompts::AskYesNo(const QString &text, const QString &caption) {
    QMessageBox box(QMessageBox::Information, CaptionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // With Yes as the default button, pressing Enter answers Yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtUserPrompts::InputText(const QString &caption, const QString &prompt,
                                                const QString &initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, CaptionOr(caption), prompt, QLineEdit::Normal, initial, &ok);
    // Only a cancel gives nullopt; an accepted empty line comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUserPrompts::OpenFileName(const QString &title, const QString &folder,
                                                   const QString &filter, int *filterIndex) {
    // `chosen` starts as the filter named by the index, and the dialog writes the selected filter
    // back into it.
    QString chosen = filterIndex ? FilterAt(filter, *filterIndex) : QString();
    const QString name = QFileDialog::getOpenFileName(parent_, title, folder, filter, &chosen);
    if (name.isEmpty())
        return std::nullopt;
    // The index is updated only when a file was picked.
    StoreFilterIndex(filter, chosen, filterIndex);
    return name;
}

std::optional<QStringList> QtUserPrompts::OpenFileNames(const QString &title, const QString &folder,
                                                        const QString &filter) {
    const QStringList names = QFileDialog::getOpenFileNames(parent_, title, folder, filter);
    // An empty list is treated as a cancel.
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

std::optional<QString> QtUserPrompts::SaveFileName(const QString &title, const QString &name,
                                                   const QString &filter, int *filterIndex) {
    QString chosen = filterIndex ? FilterAt(filter, *filterIndex) : QString();
    const QString result = QFileDialog::getSaveFileName(parent_, title, name, filter, &chosen);
    if (result.isEmpty())
        return std::nullopt;
    StoreFilterIndex(filter, chosen, filterIndex);
    return result;
}

std::optional<QString> QtUserPrompts::FolderName(const QString &title, const QString &folder) {
    const QString name = QFileDialog::getExistingDirectory(parent_, title, folder);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<imaging::Color> QtUserPrompts::ChooseColor(imaging::Color initial) {
    // The channels are taken out with the imaging helpers and packed again with MakeColor, so the
    // program's colour layout never reaches Qt.
    const QColor start(imaging::ColorR(initial), imaging::ColorG(initial), imaging::ColorB(initial));
    const QColor color = QColorDialog::getColor(start, parent_);
    // An invalid colour is what the dialog returns on cancel.
    if (!color.isValid())
        return std::nullopt;
    return imaging::MakeColor(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

// ---------------------------------------------------------------- scripted

namespace {

const char *KindName(ScriptedUserPrompts::Kind kind) {
    using Kind = ScriptedUserPrompts::Kind;
    switch (kind) {
    case Kind::Message: return "message";
    case Kind::YesNo: return "yes/no question";
    case Kind::Text: return "input box";
    case Kind::OpenFile: return "open dialog";
    case Kind::OpenFiles: return "multiple open dialog";
    case Kind::SaveFile: return "save dialog";
    case Kind::Folder: return "folder dialog";
    case Kind::Color: return "colour dialog";
    }
    // Reached only for a value outside the listed enumerators.
    return "prompt";
}

} // namespace

template <typename T>
std::optional<T> ScriptedUserPrompts::take(Kind kind, const QString &caption, const QString &text) {
    // The prompt is recorded before any answer is looked at, so unanswered or mismatched prompts
    // still appear in `prompts`.
    prompts.push_back(Prompt{kind, caption, text});
    if (answers.empty()) {
        // The message names the prompt kind and its text, e.g. yes/no question "Delete?" had no
        // answer.
        errors << QStringLiteral("%1 \"%2\" had no answer").arg(QLatin1String(KindName(kind)), text);
        return std::nullopt;
    }
    Answer next = std::move(answers.front());
    answers.pop_front();
    // Cancel fits a prompt of any kind.
    if (std::holds_alternative<Cancel>(next))
        return std::nullopt;
    // A mismatched answer is still used up, so the next prompt takes the answer queued after it.
    if (const T *value = std::get_if<T>(&next))
        return *value;
    errors
        << QStringLiteral("%1 \"%2\" got an answer of another kind").arg(QLatin1String(KindName(kind)), text);
    return std::nullopt;
}

void ScriptedUserPrompts::ShowMessage(const QString &text, const QString &caption) {
    // Messages take no answer, so a script needs no queue entry for them.
    prompts.push_back(Prompt{Kind::Message, CaptionOr(caption), text});
}

bool ScriptedUserPrompts::AskYesNo(const QString &text, const QString &caption) {
    // A missing or mismatched answer counts as No.
    return take<bool>(Kind::YesNo, CaptionOr(caption), text).value_or(false);
}

std::optional<QString> ScriptedUserPrompts::InputText(const QString &caption, const QString &prompt,
                                                      const QString &) {
    return take<QString>(Kind::Text, CaptionOr(caption), prompt);
}

std::optional<QString> ScriptedUserPrompts::OpenFileName(const QString &title, const QString &folder,
                                                         const QString &, int *filterIndex) {
    auto name = take<QString>(Kind::OpenFile, title, folder);
    // nextFilterIndex is applied only when a name came back, and it is never reset, so it applies
    // to every later file prompt too.
    if (name && filterIndex && nextFilterIndex >= 0)
        *filterIndex = nextFilterIndex;
    return name;
}

std::optional<QStringList> ScriptedUserPrompts::OpenFileNames(const QString &title, const QString &folder,
                                                              const QString &) {
    return take<QStringList>(Kind::OpenFiles, title, folder);
}

std::optional<QString> ScriptedUserPrompts::SaveFileName(const QString &title, const QString &name,
                                                         const QString &, int *filterIndex) {
    auto result = take<QString>(Kind::SaveFile, title, name);
    if (result && filterIndex && nextFilterIndex >= 0)
        *filterIndex = nextFilterIndex;
    return result;
}

std::optional<QString> ScriptedUserPrompts::FolderName(const QString &title, const QString &folder) {
    return take<QString>(Kind::Folder, title, folder);
}

std::optional<imaging::Color> ScriptedUserPrompts::ChooseColor(imaging::Color initial) {
    // The caption stays empty and the initial colour is recorded in hex as the text: 0xFF is
    // recorded as "ff".
    return take<imaging::Color>(Kind::Color, QString(), QString::number(initial, 16));
}

} // namespace ovo
