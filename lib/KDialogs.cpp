/*
 * Builds message boxes with Russian captions and button texts, and prepares Qt file dialogs that
 * are handed back unshown. BuildBox walks a table of buttons and stores a result code on each
 * button it adds; after the box has run, ResultOf reads the code from the clicked one. MessageDlg
 * and ExecDialog share one process-wide answerer: when it holds a function, that function is
 * called in place of the event loop and its return value is the dialog's result. The open and save
 * dialogs start from the same NewFileDialog and differ in mode, suffix and how they treat the
 * given file name.
 */
#include "KDialogs.h"

#include "HelpContext.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <cstdio>
#include <iterator>

namespace {

// Holds the answerer in a function-local static, created on first use. It is returned by reference
// so that SetDialogAnswerer can swap its content; an empty function means none is installed.
TDialogAnswerer &Answerer()
{
    static TDialogAnswerer answerer;
    return answerer;
}

struct ButtonInfo {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard; // NoButton: a button of its own
    QMessageBox::ButtonRole role;
    const char *text;
    int result;
};

// In the order the buttons stand in the box.
const ButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, QMessageBox::YesRole, "&Да", mrYes},
    {mbNo, QMessageBox::No, QMessageBox::NoRole, "&Нет", mrNo},
    {mbOK, QMessageBox::Ok, QMessageBox::AcceptRole, "Ок", mrOk},
    {mbCancel, QMessageBox::Cancel, QMessageBox::RejectRole, "Отмена", mrCancel},
    {mbAbort, QMessageBox::Abort, QMessageBox::RejectRole, "&Прервать", mrAbort},
    {mbRetry, QMessageBox::Retry, QMessageBox::AcceptRole, "П&овторить", mrRetry},
    {mbIgnore, QMessageBox::Ignore, QMessageBox::AcceptRole, "&Пропустить", mrIgnore},
    {mbAll, QMessageBox::NoButton, QMessageBox::YesRole, "&Все", mrAll},
    {mbNoToAll, QMessageBox::NoToAll, QMessageBox::NoRole, "Н&ет для всех", mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, QMessageBox::YesRole, "Д&а для всех", mrYesToAll},
    {mbHelp, QMessageBox::Help, QMessageBox::HelpRole, "&Справка", mrNone},
};

// Closing the window picks no button (a plain message box would count it as
// a press of its escape button, which may be OK).
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Goes past QMessageBox's own handler to QDialog's, which rejects the dialog without recording
    // a clicked button. ResultOf then sees a null button and gives mrCancel.
    void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    // The switch has no default: mtCustom, or a value outside the enum, drops out of it and gets
    // no icon.
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Builds the box: icon, caption, buttons with their texts; the default
// button is OK or else Yes, the escape button Cancel or else No.
void BuildBox(QMessageBox &box, const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    box.setIcon(IconOf(type));
    box.setText(msg);
    box.setWindowTitle(MsgDlgCaption(type));
    SetHelpContext(&box, helpCtx);
    QAbstractButton *defaultButton = nullptr;
    QAbstractButton *escapeButton = nullptr;
    // A TMsgDlgButtons is a set of bits and keeps no order, so the table drives the loop: {mbNo,
    // mbYes} and {mbYes, mbNo} build the same box.
    for (const ButtonInfo &info : kButtons) {
        if (!buttons.Contains(info.button))
            continue;
        // mbAll has no counterpart among Qt's standard buttons, so it is added by text and role.
        QPushButton *button = info.standard == QMessageBox::NoButton
            ? box.addButton(QString::fromUtf8(info.text), info.role)
            : box.addButton(info.standard);
        // Replaces the caption Qt gives a standard button, which depends on Qt's translations and
        // platform.
        button->setText(QString::fromUtf8(info.text));
        // ResultOf reads this property back. Qt's standard button values are not the mr codes, so
        // exec()'s own result would not do.
        button->setProperty("modalResult", info.result);
        // The disconnect drops all receivers of clicked, among them Qt's own, which would end the
        // box. It has to come before the connect, or the new handler would go too.
        if (info.button == mbHelp) {
            // Help shows the box's topic and keeps the box open.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(button, &QAbstractButton::clicked, &box, [&box] { ShowHelpFor(&box); });
        }
        // Yes stands before OK in the table, so the set is asked about OK instead of relying on
        // which came first. {mbYes, mbNo, mbCancel} gets Yes as default and Cancel as escape;
        // {mbYes, mbNo} gets Yes and No.
        if (info.button == mbOK || (info.button == mbYes && !buttons.Contains(mbOK)))
            defaultButton = button;
        if (info.button == mbCancel || (info.button == mbNo && !buttons.Contains(mbCancel)))
            escapeButton = button;
    }
    // With neither OK nor Yes in the set, as in {mbAbort, mbRetry}, the choice of default button
    // is left to Qt.
    if (defaultButton)
        box.setDefaultButton(static_cast<QPushButton *>(defaultButton));
    if (escapeButton)
        box.setEscapeButton(escapeButton);
}

// Turns the clicked button into its result code. No clicked button and a code of mrNone both
// become mrCancel, so callers do not get mrNone from a box that was run.
int ResultOf(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    const int result = clicked ? clicked->property("modalResult").toInt() : mrNone;
    return result == mrNone ? mrCancel : result;
}

} // namespace

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Предупреждение");
    case mtError:
        return QStringLiteral("Ошибка");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Подтверждение");
    case mtCustom:
        break;
    }
    return QStringLiteral("Диалоговое окно");
}

TDialogAnswerer SetDialogAnswerer(TDialogAnswerer answerer)
{
    // After the swap the parameter holds the previous answerer, which is what goes back to the
    // caller. Passing an empty function uninstalls the current one.
    std::swap(Answerer(), answerer);
    return answerer;
}

int ExecDialog(QDialog *dialog)
{
    // The condition tests whether the stored function is empty; binding by reference avoids
    // copying it.
    if (const TDialogAnswerer &answerer = Answerer()) {
        DialogRequest request;
        // Only the dialog is filled in. A null box tells the answerer that this is not a message
        // box.
        request.dialog = dialog;
        return answerer(request);
    }
    return dialog->exec();
}

int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    // Widgets need a QApplication. The cast gives null both when there is no application object
    // and when it is a plain QCoreApplication. This check stands before the answerer, so without
    // widgets the answerer is not asked.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(MsgDlgCaption(type)), qPrintable(msg));
        return mrCancel;
    }
    // The box lives on the stack, so the pointers put in the request are valid only until the
    // answerer returns. With no active window the box has no parent.
    TMessageBox box(QApplication::activeWindow());
    BuildBox(box, msg, type, buttons, helpCtx);
    // The answerer's value is passed on as it is, without ResultOf, so an answer of mrNone reaches
    // the caller as mrNone.
    if (const TDialogAnswerer &answerer = Answerer()) {
        DialogRequest request;
        request.dialog = &box;
        request.box = &box;
        request.text = msg;
        request.type = type;
        request.buttons = buttons;
        request.helpContext = helpCtx;
        return answerer(request);
    }
    box.exec();
    return ResultOf(box);
}

void ShowErrMessage(const QString &msg)
{
    MessageDlg(msg, mtError, {mbOK}, 0);
}

bool ShowBooleanDialog(const QString &msg, TMsgDlgBtn first, TMsgDlgBtn second, int trueResult,
                       TMsgDlgType type)
{
    // trueResult is an mr code, not an mb one: mbYes is 0 while mrYes is 6. Any other outcome
    // counts as false, including a closed window.
    return MessageDlg(msg, type, {first, second}, 0) == trueResult;
}

bool ShowYesNoDialog(const QString &msg, TMsgDlgType type)
{
    return ShowBooleanDialog(msg, mbYes, mbNo, mrYes, type);
}

// File dialogs ----------------------------------------------------------------

QStringList FileDialogFilters(const QString &filter)
{
    // For "Рисунки (*.gif;*.bmp)|*.gif;*.bmp" the two parts give the one filter "Рисунки
    // (*.gif;*.bmp) (*.gif *.bmp)": Qt wants the patterns in the last brackets, separated by
    // spaces.
    const QStringList parts = (filter.isEmpty() ? QStringLiteral("Все файлы (*.*)|*.*") : filter).split(u'|');
    QStringList filters;
    // Takes complete pairs only. "A|*.a|B" splits into three parts, and the trailing "B" without
    // patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // The dialogs hide the pattern part, so the description shows as given.
        filters << QString(parts.at(i).trimmed() + QLatin1String(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

namespace {

// The columns of QFileSystemModel.
constexpr int FileSizeColumn = 1;
// The numbers also hold for the view's header, because TLocaleFileColumns is an identity proxy and
// keeps the source's columns.
constexpr int FileDateColumn = 3;

// A file's size as the clerk's own file manager writes it: whole kilobytes,
// rounded up, so that no size needs a Russian plural of "byte".
QString FileSizeText(qint64 bytes)
{
    // 0 bytes give 0, 1 and 1024 bytes give 1, 1025 bytes give 2.
    return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" КБ");
}

// Qt's file model writes sizes and dates in the computer's locale; the
// dialogs show them in the program's own, as the rest of the dialog.
class TLocaleFileColumns : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Icons, alignment and other roles pass through unchanged; only the shown text is
        // rewritten.
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        // QFileSystemModel understands only its own indexes, so the proxy's index has to be mapped
        // before isDir, size or lastModified is asked.
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case FileSizeColumn:
            return files->isDir(file) ? QString() : FileSizeText(files->size(file));
        case FileDateColumn:
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt makes the date column of the detailed list as wide as a short American
// date ("10/29/81 02:02PM"); the program's dates are longer. A column made
// wider (and remembered by the dialog) stays.
void FitDateColumn(const QFileDialog &dialog)
{
    // Found by the object name Qt gives the detailed list. If no such view exists, the column
    // width is left alone.
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!list)
        return;
    // A sample with two digits in day, month, hour and minute, formatted the same way as
    // TLocaleFileColumns formats the column, so the measured text is like the shown one.
    const QString date =
        QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    // Qt's item views leave this margin on both sides of the text, hence twice below: a metric of
    // 2 makes the margin 3 and adds 6 pixels.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int width = list->fontMetrics().horizontalAdvance(date) + 2 * margin;
    QHeaderView *header = list->header();
    if (header->sectionSize(FileDateColumn) < width)
        header->resizeSection(FileDateColumn, width);
}

std::unique_ptr<QFileDialog> NewFileDialog(QWidget *owner, const QString &filter, const QString &title)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    // Qt's own dialog, which speaks the program's language whatever the
    // desktop's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy's parent and frees it. The proxy and FitDateColumn both act on the
    // widgets of Qt's own dialog, so they come after the option that turns the native one off.
    dialog->setProxyModel(new TLocaleFileColumns(dialog.get()));
    FitDateColumn(*dialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->setNameFilters(FileDialogFilters(filter));
    return dialog;
}

} // namespace

std::unique_ptr<QFileDialog> CreateOpenDialog(QWidget *owner, const QString &filter, const QString &fileName,
                                              const QString &title)
{
    auto dialog = NewFileDialog(owner, filter, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // An existing file is preselected in its folder. For a missing one only the folder is
        // opened, and if that is missing too, the dialog keeps Qt's starting folder. A bare name
        // has the path ".", so it means the current directory.
        if (info.exists()) {
            dialog->setDirectory(info.absolutePath());
            dialog->selectFile(info.absoluteFilePath());
        } else if (QFileInfo(info.path()).isDir()) {
            dialog->setDirectory(info.absolutePath());
        }
    }
    return dialog;
}

std::unique_ptr<QFileDialog> CreateSaveDialog(QWidget *owner, const QString &filter,
                                              const QString &defaultExt, const QString &fileName,
                                              const QString &title)
{
    auto dialog = NewFileDialog(owner, filter, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Leading dots are stripped, so ".txt" and "txt" both give the suffix "txt".
    QString suffix = defaultExt;
    while (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // Unlike the open dialog, the name is offered even when the file or its folder does not
        // exist. The folder is set first because selectFile gets a bare name, which is looked up
        // in the dialog's current directory.
        if (QFileInfo(info.path()).isDir())
            dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

#include "KDialogs.moc"
