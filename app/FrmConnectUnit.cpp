/*
 * Asks for a server, database, user and password, tries them through the connector the dialog was
 * given, and stores the connections that worked. The constructor builds the widgets and loads the
 * stored list; showing the dialog refills the fields from it. Both connecting buttons go through
 * RunAttempt, which blocks input meanwhile, and reach ConnectFields, which turns an error into a
 * text in the memo and a status picture, or on success has Remember update the list. A successful
 * attempt closes the dialog as accepted; a failed one leaves it open with the message showing.
 */
#include "FrmConnectUnit.h"

#include "ConnectPictures.h"
#include "ConnectionLine.h"
#include "ConnectionList.h"
#include "Installation.h"
#include "PasswordProtection.h"
#include "ServerProbe.h"

#include <FbError.h>
#include <FbWaitLoop.h>
#include <HelpContext.h>
#include <KEdit.h>
#include <RegStorageUnit.h>
#include <cxxabi.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// The key under which the list is registered in the storage. Under another key, the connections
// users have already stored would no longer be found.
const QString kSettingName = QStringLiteral("ConnectionsList");

// How long the "connected" picture stays before the dialog closes.
constexpr int kConnectedPauseMs = 500;

// A connection line with its password in the clear; none when the text is
// no connection or its password cannot be opened.
std::optional<TConnectionLine> Revealed(const QString &text, const TPasswordProtection &protection)
{
    std::optional<TConnectionLine> line = TConnectionLine::Parse(text);
    if (!line)
        return std::nullopt;
    // An absent password and an empty one differ here: a line whose password opens to an empty
    // string is still used, and only one that cannot be opened is dropped.
    const std::optional<QString> password = protection.Reveal(line->Password);
    if (!password)
        return std::nullopt;
    line->Password = *password;
    return line;
}

// The name of an exception's class, for errors that are not the database's.
QString KindName(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must go back through std::free and not
    // delete. If demangling fails, the raw type name is returned, so the message still names
    // something.
    const std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

// Lets the windows repaint; what the user types meanwhile is dropped rather
// than replayed once the attempt is over.
void LetWindowsRepaint()
{
    TFbWaitLoop::Pause(0);
}

void Pause(int ms)
{
    TFbWaitLoop::Pause(ms);
}

} // namespace

TFrmConnect::TFrmConnect(TStorage &storage, const TInstallation &installation, TConnector connector,
                         QWidget *parent)
    : QDialog(parent), FStorage(storage), FInstallation(installation), FConnector(std::move(connector))
{
    // FormCreate comes second because it writes to the memo and the picture label, which BuildForm
    // creates.
    BuildForm();
    FormCreate();
}

TFrmConnect::~TFrmConnect() = default;

// The numbers fall into groups: 1 to 4 belong to the input fields and are chosen in eventFilter,
// 10 to 13 report why connecting failed, and anything else, such as the 0 that FormCreate passes,
// gives the general advice.
QString TFrmConnect::HintText(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("Укажите имя или IP-адрес компьютера, на котором установлена база данных. "
                              "Если база установлена на этом компьютере, выберите localhost.");
    case 2:
        return QStringLiteral("Укажите полный путь до файла базы данных на сервере или короткое имя (алиас), "
                              "если оно используется.");
    case 3:
        return QStringLiteral(
            "Введите имя пользователя, под которым будет осуществляться вход в базу данных. "
            "Полным доступом обладает встроенный пользователь SYSDBA.");
    case 4:
        // The default password itself is never shown.
        return QStringLiteral("Введите пароль выбранного пользователя. Для пользователя SYSDBA пароль "
                              "по умолчанию задаётся при установке программы.");
    case 10:
        return QStringLiteral("Указанный сервер неверен или недоступен. Проверьте введённые данные и "
                              "повторите попытку подключиться.");
    case 11:
        return QStringLiteral("Указанная база данных неверна или не существует на сервере. Проверьте "
                              "введённые данные и повторите попытку подключиться.");
    case 12:
        return QStringLiteral(
            "Не удалось войти в базу данных используя указанные имя пользователя и пароль.");
    case 13: // "Авто" found no line with a password it could read
        return QStringLiteral("Среди последних используемых БД нет ни одной с сохранённым паролем, "
                              "подключаться автоматически не к чему. Заполните поля и нажмите кнопку "
                              "Подключиться.");
    default:
        return QStringLiteral("Воспользуйтесь кнопкой Авто для автоматического подключения к одной из "
                              "последних используемых БД или заполните поля и нажмите кнопку Подключиться.");
    }
}

void TFrmConnect::BuildForm()
{
    setObjectName(QStringLiteral("FrmConnect"));
    setWindowTitle(QStringLiteral("Подключение"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpContext(this, 10);

    const auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1StringView(name));
        return widget;
    };

    Image1 = new QLabel(this);
    named(Image1, "Image1");
    Image1->setFixedSize(ConnectPictures::PictureSize, ConnectPictures::PictureSize);

    // The default button, pressed by Enter in a field. The other two have auto-default switched
    // off, so they do not take over that role when they get the focus.
    BitBtn1 = new QPushButton(ConnectPictures::ButtonGlyph(ConnectPictures::TGlyph::Connect),
                              QStringLiteral("Подключиться"), this);
    named(BitBtn1, "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(ConnectPictures::ButtonGlyph(ConnectPictures::TGlyph::Exit),
                              QStringLiteral("Выход"), this);
    named(BitBtn2, "BitBtn2");
    BitBtn2->setAutoDefault(false);
    BitBtn3 = new QPushButton(ConnectPictures::ButtonGlyph(ConnectPictures::TGlyph::Auto),
                              QStringLiteral("Авто"), this);
    named(BitBtn3, "BitBtn3");
    BitBtn3->setAutoDefault(false);

    // Shared set-up of the three editable combo boxes. NoInsert keeps Enter from adding typed text
    // to the drop-down list, which is filled from the stored connections only. The event filter is
    // what lets eventFilter show the hint for the field, so a new field needs it too.
    const auto combo = [this, &named](const char *name) {
        auto *box = new QComboBox(this);
        named(box, name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(330);
        box->installEventFilter(this);
        return box;
    };
    EdServer = combo("EdServer");

    Memo1 = new QPlainTextEdit(this);
    named(Memo1, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::Box);
    // Room for five lines of text plus 14 pixels: with a line spacing of 16 the memo is 16 * 5 +
    // 14 = 94 pixels high. Longer error messages have to be scrolled.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 5 + 14);
    // Reachable with Tab, for scrolling by keyboard, but a mouse click does not take the focus
    // away from a field.
    Memo1->setFocusPolicy(Qt::TabFocus);
    SetTooltipColours(Memo1);

    Label1 = new QLabel(QStringLiteral("Сервер:"), this);
    Label2 = new QLabel(QStringLiteral("Пользователь:"), this);
    Label3 = new QLabel(QStringLiteral("Пароль:"), this);
    Label4 = new QLabel(QStringLiteral("База данных:"), this);
    named(Label1, "Label1");
    named(Label2, "Label2");
    named(Label3, "Label3");
    named(Label4, "Label4");

    EdUsername = combo("EdUsername");
    EdPassword = new QLineEdit(this);
    named(EdPassword, "EdPassword");
    EdPassword->setEchoMode(QLineEdit::Password);
    EdPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    EdPassword->installEventFilter(this);
    EdDatabase = combo("EdDatabase");

    Label1->setBuddy(EdServer);
    Label2->setBuddy(EdUsername);
    Label3->setBuddy(EdPassword);
    Label4->setBuddy(EdDatabase);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(Memo1, 1);

    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    // The order on screen, from top to bottom. It does not follow the label numbers: Label4, for
    // the database, stands in the second row. The tab order set further down has to be kept in
    // step with it.
    const std::pair<QLabel *, QWidget *> rows[] = {
        {Label1, EdServer}, {Label4, EdDatabase}, {Label2, EdUsername}, {Label3, EdPassword}};
    int row = 0;
    for (const auto &[label, field] : rows) {
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        ++row;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *form = new QVBoxLayout(this);
    form->addLayout(top);
    form->addSpacing(4);
    form->addLayout(fields);
    form->addSpacing(6);
    form->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it, and it adapts by
    // itself when a caption or font needs more room.
    form->setSizeConstraint(QLayout::SetFixedSize);

    QWidget::setTabOrder(BitBtn1, EdServer);
    QWidget::setTabOrder(EdServer, EdDatabase);
    QWidget::setTabOrder(EdDatabase, EdUsername);
    QWidget::setTabOrder(EdUsername, EdPassword);
    QWidget::setTabOrder(EdPassword, BitBtn2);
    QWidget::setTabOrder(BitBtn2, BitBtn3);
    QWidget::setTabOrder(BitBtn3, Memo1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmConnect::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmConnect::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmConnect::BitBtn3Click);
}

void TFrmConnect::FormCreate()
{
    // Must precede ShowStatus, which takes its picture from this list by index. The pictures are
    // made for the pixel ratio the dialog has at this moment.
    ImageList1 = ConnectPictures::StatusPictures(devicePixelRatioF());
    SetHint(0);
    ShowStatus(ConnectPictures::Ready);

    QString defaultPassword;
    try {
        defaultPassword = FInstallation.DefaultPassword();
    } catch (const ERegStorageError &) {
        // The program reports the computer's settings; the line goes without.
    }
    // The built-in connection is kept twice: as a line of text, the default of the stored list,
    // and in FDefaultFields as separate values, from which FormShow fills the fields when no line
    // of the list can be parsed. If the default password could not be read, it is empty in both.
    const TConnectionLine fallback {QStringLiteral("localhost"), QStringLiteral("Catalog.gdb"),
                                    QStringLiteral("SYSDBA"), defaultPassword};
    FConnectionsList = FStorage.Reg(kSettingName, QStringList {fallback.ToString()});
    // FormShow reads these by position: 0 server, 1 database, 2 user, 3 password. Keep the order
    // the same in both places.
    FDefaultFields = QStringList {fallback.Server, fallback.Database, fallback.User, defaultPassword};
    if (!QFile::exists(FInstallation.ListFile()))
        return;
    try {
        // Where the installation has a list file, its lines replace the built-in connection as the
        // setting's default.
        FConnectionsList->SetDef(ConnectionList::ReadFile(FInstallation.ListFile()));
    } catch (const EConnectionList &) {
        // An unreadable list leaves the built-in default.
    }
}

void TFrmConnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Refilling the fields then would discard what the user has typed.
    if (!event->spontaneous()) {
        CentreOnMainWindow();
        FormShow();
        BitBtn1->setFocus();
    }
}

void TFrmConnect::CentreOnMainWindow()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    // The window manager maximises the main window some time after it was
    // asked to, often after the dialog opens: centre on where it will be.
    QRect area = owner->frameGeometry();
    if (owner->isMaximized() && owner->screen())
        area = owner->screen()->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

// Fills each combo box separately, so the drop-down lists hold distinct values and not whole
// connections. The lines "A, x, SYSDBA" and "a, y, SYSDBA" give one server "A", the databases x
// and y, and one user. Picking another entry in one box leaves the other fields, the password
// included, as they are.
void TFrmConnect::FormShow()
{
    for (QComboBox *box : {EdServer, EdDatabase, EdUsername})
        box->clear();
    EdPassword->clear();
    // Each combo box's texts, each once without regard to letter case; the
    // texts seen are kept in a set, so a long list fills in linear time.
    struct TDistinct {
        QStringList texts;
        QSet<QString> seen;
        void Add(const QString &text)
        {
            // The first spelling met is the one kept: after "Localhost", a later "LOCALHOST" adds
            // nothing.
            if (!seen.contains(text.toCaseFolded())) {
                seen.insert(text.toCaseFolded());
                texts.append(text);
            }
        }
    };
    TDistinct servers;
    TDistinct databases;
    TDistinct users;
    const QStringList &lines = FConnectionsList->Value();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto line = TConnectionLine::Parse(lines.at(i));
        if (!line)
            continue;
        servers.Add(line->Server);
        databases.Add(line->Database);
        users.Add(line->User);
        // Only the first line supplies the password, since its values are also the first entries
        // of the boxes, selected below. One that cannot be opened leaves the field empty for the
        // user to fill in.
        if (i == 0)
            EdPassword->setText(FInstallation.Protection().Reveal(line->Password).value_or(QString()));
    }
    if (servers.texts.isEmpty()) {
        servers.Add(FDefaultFields.at(0));
        databases.Add(FDefaultFields.at(1));
        users.Add(FDefaultFields.at(2));
        EdPassword->setText(FDefaultFields.at(3));
    }
    EdServer->addItems(servers.texts);
    EdDatabase->addItems(databases.texts);
    EdUsername->addItems(users.texts);
    if (!servers.texts.isEmpty()) {
        for (QComboBox *box : {EdServer, EdDatabase, EdUsername})
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    }
}

// Changes the memo to the hint of the field entered, which also replaces the message of a failed
// attempt. The event is only observed and goes on to its normal handling.
bool TFrmConnect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == EdServer)
            SetHint(1);
        else if (watched == EdDatabase)
            SetHint(2);
        else if (watched == EdUsername)
            SetHint(3);
        else if (watched == EdPassword)
            SetHint(4);
    }
    return QDialog::eventFilter(watched, event);
}

// BitBtn2Click comes through here as well, so this one test covers each way of cancelling.
void TFrmConnect::reject()
{
    // The close box and Esc wait while an attempt runs.
    if (!FBusy)
        QDialog::reject();
}

void TFrmConnect::SetHint(int number)
{
    SetMemo(HintText(number));
}

void TFrmConnect::SetMemo(const QString &text)
{
    Memo1->setPlainText(text);
}

// Shows picture n of ImageList1. Callers that also change the memo do so first, because both
// widgets are repainted here: an attempt holds up the event loop, and an ordinary update would
// appear only after it. While the dialog is still hidden, as in FormCreate, no events are
// processed.
void TFrmConnect::ShowStatus(int n)
{
    FStatus = n;
    const QPixmap &source = ImageList1.at(n);
    QPixmap picture(source.size());
    // The copy needs the source's pixel ratio to be painted one to one. At ratio 2 a source of 200
    // pixels is drawn 100 units wide, so on a copy left at ratio 1 it would cover only a quarter
    // of the area.
    picture.setDevicePixelRatio(source.devicePixelRatio());
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be shared while it is being painted on.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, source);
    }
    Image1->setPixmap(picture);
    if (isVisible()) {
        Image1->repaint();
        Memo1->repaint();
        LetWindowsRepaint();
    }
}

void TFrmConnect::SetControlsEnabled(bool enabled)
{
    // The element type is spelled out because the list mixes widget classes, from which the
    // compiler could not deduce a common one.
    for (QWidget *control : std::initializer_list<QWidget *> {EdServer, EdDatabase, EdUsername, EdPassword,
                                                              BitBtn1, BitBtn2, BitBtn3})
        control->setEnabled(enabled);
}

// Called only after a connection has succeeded. The password is not tested like the other fields,
// since it enters the line only in its protected form.
void TFrmConnect::Remember(const QString &server, const QString &database, const QString &user,
                           const QString &password)
{
    TConnectionLine line {server, database, user, QString()};
    if (!TConnectionLine::IsValidField(server) || !TConnectionLine::IsValidField(database)
        || !TConnectionLine::IsValidField(user))
        return; // such a line would not read back as the same connection
    const TPasswordProtection &protection = FInstallation.Protection();
    try {
        line.Password = protection.Protect(password, TProtectionScope::User);
        QStringList lines =
            ConnectionList::Protected(FConnectionsList->Value(), protection, TProtectionScope::User);
        ConnectionList::AddRecent(line, lines);
        // The setting is written once, after every step that may throw, so a failure to protect a
        // password leaves the stored list as it was.
        FConnectionsList->SetValue(lines);
    } catch (const EPasswordProtection &) {
        // Without the user's key nothing can be remembered safely; the
        // connection itself stands.
    }
}

// Makes one attempt and returns whether it succeeded. Before returning false it has already set
// the memo and the picture, so callers need not report anything themselves.
bool TFrmConnect::ConnectFields(const QString &server, const QString &database, const QString &user,
                                const QString &password)
{
    try {
        // The probe runs first, so an unreachable server is reported without calling the
        // connector. An empty server name skips the probe and is passed on as it is.
        if (!server.isEmpty() && !ServerProbe::Reachable(server)) {
            SetHint(10);
            ShowStatus(ConnectPictures::ServerError);
            return false;
        }
        FConnector(server, database, user, password);
    } catch (const EFbError &error) {
        // Errors that did not come from the database are shown as a problem with the client
        // library, with their kind and text; the codes below are looked at for database errors
        // only.
        if (!error.IsDatabaseError()) {
            SetMemo(
                QStringLiteral("Проблема с библиотекой подключения к базе данных. Возможно вы некорректно "
                               "установили СУБД Firebird.\n")
                + error.KindName() + QStringLiteral(": ") + error.Message());
            ShowStatus(ConnectPictures::OtherError);
            return false;
        }
        switch (error.Code()) {
        case FbCodes::NetworkError:
            SetHint(10);
            ShowStatus(ConnectPictures::ServerError);
            break;
        case FbCodes::IoError:
            SetHint(11);
            ShowStatus(ConnectPictures::DatabaseError);
            break;
        case FbCodes::LoginRefused:
            SetHint(12);
            ShowStatus(ConnectPictures::LoginError);
            break;
        default:
            SetMemo(QStringLiteral("Ошибка: ") + error.KindName() + u'\n' + error.Message());
            ShowStatus(ConnectPictures::OtherError);
            break;
        }
        return false;
    } catch (const std::exception &error) {
        SetMemo(QStringLiteral("Проблема с библиотекой подключения к базе данных. Возможно вы некорректно "
                               "установили СУБД Firebird.\n")
                + KindName(error) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        ShowStatus(ConnectPictures::OtherError);
        return false;
    }
    // Outside the try block, so that trouble with storing the connection is not reported as a
    // failure to connect.
    Remember(server, database, user, password);
    return true;
}

// Takes a connection in its text form. False may also mean that the line or its password could not
// be read, and then no message is shown. It does not go through RunAttempt, so it neither disables
// the controls nor closes the dialog.
bool TFrmConnect::ConnectLine(const QString &text)
{
    const std::optional<TConnectionLine> line = Revealed(text, FInstallation.Protection());
    return line && ConnectFields(line->Server, line->Database, line->User, line->Password);
}

// Tries the stored connections in list order and stops at the first that works. With three lines,
// the first unreadable and the second refused, the first is skipped and the result is that of the
// third. If all readable lines fail, the message of the last one stays; hint 13 is for the case
// that none could be tried.
bool TFrmConnect::AutoConnect()
{
    // A copy: a success rewrites the list.
    const QStringList lines = FConnectionsList->Value();
    bool tried = false;
    for (const QString &text : lines) {
        const std::optional<TConnectionLine> line = Revealed(text, FInstallation.Protection());
        if (!line)
            continue;
        tried = true;
        if (ConnectFields(line->Server, line->Database, line->User, line->Password))
            return true;
    }
    if (!tried) {
        SetHint(13);
        ShowStatus(ConnectPictures::OtherError);
    }
    return false;
}

void TFrmConnect::RunAttempt(const std::function<bool()> &attempt)
{
    {
        // The controls come back whatever the attempt does.
        struct TBusy {
            TFrmConnect &form;
            explicit TBusy(TFrmConnect &f) : form(f)
            {
                // Set before the first ShowStatus, which processes events: with the buttons
                // already disabled, a click cannot start a second attempt inside this one.
                form.FBusy = true;
                form.SetControlsEnabled(false);
            }
            ~TBusy()
            {
                form.SetControlsEnabled(true);
                form.FBusy = false;
            }
        } busy(*this);
        ShowStatus(ConnectPictures::Connecting);
        if (!attempt())
            return;
        ShowStatus(ConnectPictures::Connected);
        Pause(kConnectedPauseMs);
    }
    // Reached only on success, after the inner block has ended, so the controls are enabled and
    // FBusy is false again by the time the dialog closes.
    accept();
}

void TFrmConnect::BitBtn1Click()
{
    RunAttempt([this] {
        return ConnectFields(EdServer->currentText(), EdDatabase->currentText(), EdUsername->currentText(),
                             EdPassword->text());
    });
}

void TFrmConnect::BitBtn2Click()
{
    reject();
}

void TFrmConnect::BitBtn3Click()
{
    // The fields on screen are neither read nor changed by this attempt.
    RunAttempt([this] { return AutoConnect(); });
}
