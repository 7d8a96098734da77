/*
 * Turns typed text into a grouped drop-down, and a row taken there into a choice handed to the
 * owner. Each change of the text restarts a short timer; when it fires, Search asks FFind, which
 * returns rows at once or none, and in the latter case FPending stays set until ShowResults or
 * ShowFailure answers for the same text. Captions, rows and notes are items of one flat model,
 * told apart by whether they carry an IdRole value. The edit keeps the keyboard focus, and its
 * event filter moves the current row and takes it.
 */
#include "QuickFindBox.h"

#include <GuiEdge.h>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Both roles are set only on lines that can be taken. Captions and notes leave them unset, which
// is what IsChoosable tests, and an IdRole of 0 marks a "показать все" line.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int IdRole = Qt::UserRole + 2;
constexpr int BoxWidth = 300;
constexpr int DropDownWidth = 520;

// Fill indexes this by the number of the kind, so the order must follow TQuickFindKind.
const QString GroupCaptions[QuickFindKindCount] = {QStringLiteral("Детали"), QStringLiteral("Узлы каталога"),
                                                   QStringLiteral("Изготовители")};

// Number "12-3" and name "Болт" give "12-3  Болт"; without a number the name stands alone. An item
// also gets its extra text in brackets, which tells apart items of the same name under different
// parents.
QString RowText(TQuickFindKind kind, const TQuickFindHit &hit)
{
    QString text = hit.Number.isEmpty() ? hit.Name : QString(hit.Number + QStringLiteral("  ") + hit.Name);
    if (kind == TQuickFindKind::Item && !hit.Extra.isEmpty())
        text += QStringLiteral("  (") + hit.Extra + u')';
    return text;
}

} // namespace

// The widgets, the timer and the model are owned through their Qt parents, so the destructor has
// nothing to delete. The popup is a window of its own but still a child of the box, and goes with
// it.
TQuickFindBox::TQuickFindBox(TFind find, TChoose choose, QWidget *parent)
    : QWidget(parent),
      FFind(std::move(find)),
      FChoose(std::move(choose)),
      FEdit(new QLineEdit(this)),
      FProgress(new QProgressBar(this)),
      FPause(new QTimer(this)),
      FPopup(new QWidget(this, Qt::ToolTip)),
      FList(new QTreeView(FPopup)),
      FModel(new QStandardItemModel(FList))
{
    setObjectName(QStringLiteral("QuickFindBox"));
    FEdit->setObjectName(QStringLiteral("EdQuickFind"));
    FEdit->setPlaceholderText(QStringLiteral("Найти: номер, название (Ctrl+K)"));
    FEdit->setToolTip(QStringLiteral("Поиск деталей, узлов каталога и изготовителей по номеру или названию.\n"
                                     "Номер можно вводить без дефисов и пробелов."));
    FEdit->setClearButtonEnabled(true);
    FEdit->setMinimumWidth(BoxWidth);
    FEdit->installEventFilter(this);
    FProgress->setObjectName(QStringLiteral("IndexProgress"));
    FProgress->setRange(0, 100);
    FProgress->setTextVisible(false);
    FProgress->setMaximumHeight(4);
    FProgress->setToolTip(
        QStringLiteral("Строится индекс поиска; до его готовности поиск идёт по базе данных"));
    FProgress->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(1);
    layout->addWidget(FEdit);
    layout->addWidget(FProgress);

    auto *focus = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    focus->setContext(Qt::WindowShortcut);
    connect(focus, &QShortcut::activated, this, [this] {
        FEdit->setFocus(Qt::ShortcutFocusReason);
        FEdit->selectAll();
    });

    // Starting a single-shot timer that is already running begins the pause anew, so the search
    // runs once after the last of several quick changes. A waiting Enter is dropped on each
    // change, because it was meant for the earlier text.
    FPause->setObjectName(QStringLiteral("QuickFindPause"));
    FPause->setSingleShot(true);
    FPause->setInterval(PauseMs);
    connect(FPause, &QTimer::timeout, this, GuiEdge(this, &TQuickFindBox::Search));
    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        FEnterPending = false;
        FPause->start();
    });

    FPopup->setObjectName(QStringLiteral("QuickFindDropDown"));
    // The popup is shown without taking activation and the list refuses focus, so typing goes on
    // in the edit and its keys still pass through eventFilter.
    FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *popupLayout = new QVBoxLayout(FPopup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(FList);
    FList->setObjectName(QStringLiteral("QuickFindList"));
    FList->setModel(FModel);
    FList->setHeaderHidden(true);
    FList->setRootIsDecorated(false);
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    // ShowDropDown multiplies the height of the first row by the number of rows, which holds only
    // while all rows are equally high.
    FList->setUniformRowHeights(true);
    FList->setMinimumSize(1, 1);
    connect(FList, &QTreeView::clicked, this, [this](const QModelIndex &index) { Choose(index, false); });
}

TQuickFindBox::~TQuickFindBox() = default;

QStringList TQuickFindBox::Lines() const
{
    QStringList lines;
    for (int row = 0; row < FModel->rowCount(); ++row)
        lines << FModel->item(row)->text();
    return lines;
}

// A percent of -1 sets the range to 0..0, which PendingNote reads back as "not known"; 40 shows 40
// of 100, and 100 hides the bar. The note is rewritten only while FPending is set, since otherwise
// it would replace rows already found.
void TQuickFindBox::SetIndexProgress(int percent)
{
    // Without a percentage the bar shows it is busy.
    FProgress->setRange(0, percent < 0 ? 0 : 100);
    FProgress->setValue(std::max(percent, 0));
    FProgress->setVisible(percent < 100);
    if (FPending)
        FillNote(PendingNote());
}

QString TQuickFindBox::PendingNote() const
{
    // isHidden tells whether the bar itself was hidden; isVisible would also be false whenever a
    // parent window is not on screen.
    if (FProgress->isHidden())
        return QStringLiteral("Идёт поиск...");
    if (FProgress->maximum() == 0)
        return QStringLiteral("Идёт поиск... (индекс поиска строится)");
    return QStringLiteral("Идёт поиск... (индекс поиска строится: %1%)").arg(FProgress->value());
}

// Runs from the timer, from Enter or an arrow key, or from a direct call; stopping the timer first
// keeps it from searching the same text again.
void TQuickFindBox::Search()
{
    FPause->stop();
    const TQuickFindQuery query(FEdit->text());
    // Cleared before FFind is called, so an answer to an earlier search is ignored from here on.
    // FFind must therefore not call ShowResults before it returns: that answer would be dropped as
    // stale.
    FPending = false;
    if (query.IsEmpty()) {
        FModel->clear();
        HideDropDown();
        return;
    }
    std::optional<TQuickFindResults> results;
    // When the call fails, results is empty too, and without this exit that would be taken for
    // rows still to come.
    if (!RunAtGuiEdge([&] { results = FFind(query, RowsPerGroup); })) {
        HideDropDown();
        return;
    }
    if (results) {
        Fill(*results);
    } else {
        FPending = true;
        FillNote(PendingNote());
    }
    ShowDropDown();
    // Enter was pressed while the rows were to come.
    if (results && std::exchange(FEnterPending, false))
        Choose(FList->currentIndex(), true);
}

// The given text is compared with what TQuickFindQuery makes of the edit's present text, so
// callers must pass the Text of the query they answered, not the raw input.
bool TQuickFindBox::Stale(const QString &text) const
{
    return !FPending || TQuickFindQuery(FEdit->text()).Text != text;
}

void TQuickFindBox::ShowResults(const QString &text, const TQuickFindResults &results)
{
    if (Stale(text))
        return;
    FPending = false;
    Fill(results);
    // Late rows do not open the drop-down once the user has gone elsewhere; they are still filled
    // in.
    if (FEdit->hasFocus())
        ShowDropDown();
    if (std::exchange(FEnterPending, false))
        Choose(FList->currentIndex(), true);
}

void TQuickFindBox::ShowFailure(const QString &text, const QString &message)
{
    if (Stale(text))
        return;
    FPending = false;
    // A failed search has no row to take, so the waiting Enter is given up with it.
    FEnterPending = false;
    FillNote(QString(QStringLiteral("Ошибка поиска: ") + message));
}

// The line has no IdRole and is not selectable, so neither the arrow keys nor a click can choose
// it. FReading is cleared because no rows of another layout are listed any more.
void TQuickFindBox::FillNote(const QString &note)
{
    FModel->clear();
    FReading.clear();
    auto *line = new QStandardItem(note);
    line->setFlags(Qt::ItemIsEnabled);
    FModel->appendRow(line);
}

// Rebuilds the list as an optional line about the keyboard layout, then a caption, its rows and
// perhaps "показать все" for each group that has hits. With no hits at all a note takes their
// place, and MoveCurrent then finds nothing to make current.
void TQuickFindBox::Fill(const TQuickFindResults &results)
{
    FModel->clear();
    FReading = results.Reading;
    if (!FReading.isEmpty()) {
        auto *reading = new QStandardItem(
            QStringLiteral("Показано для «%1» (другая раскладка клавиатуры)").arg(FReading));
        reading->setFlags(Qt::ItemIsEnabled);
        FModel->appendRow(reading);
    }
    QFont captionFont = font();
    captionFont.setBold(true);
    for (int kind = 0; kind < QuickFindKindCount; ++kind) {
        const TQuickFindGroup &group = results.Groups[kind];
        if (group.Hits.empty())
            continue;
        auto *caption = new QStandardItem(GroupCaptions[kind]);
        caption->setFont(captionFont);
        caption->setFlags(Qt::ItemIsEnabled);
        FModel->appendRow(caption);
        for (const TQuickFindHit &hit : group.Hits) {
            auto *row = new QStandardItem(QStringLiteral("    ") + RowText(TQuickFindKind(kind), hit));
            row->setData(kind, KindRole);
            row->setData(hit.Id, IdRole);
            row->setToolTip(RowText(TQuickFindKind(kind), hit));
            FModel->appendRow(row);
        }
        // Manufacturers get no such line, as "показать все" leads to the detail or the catalogue
        // search only.
        if (group.More && kind != int(TQuickFindKind::Ent)) {
            auto *all = new QStandardItem(QStringLiteral("    показать все"));
            QFont italic = font();
            italic.setItalic(true);
            all->setFont(italic);
            all->setData(kind, KindRole);
            // Id 0 is what TQuickFindChoice::ShowAll looks for, yet it is a valid value, so the
            // line stays choosable.
            all->setData(0, IdRole);
            FModel->appendRow(all);
        }
    }
    if (FModel->rowCount() == 0)
        FillNote(QStringLiteral("Ничего не найдено"));
    // The first row found is current: Enter takes it.
    FList->setCurrentIndex(QModelIndex());
    MoveCurrent(1);
}

bool TQuickFindBox::IsChoosable(int row) const
{
    const QStandardItem *item = FModel->item(row);
    return item && item->data(IdRole).isValid();
}

// Steps over lines that cannot be taken: with hits in rows 1 and 2, a caption in 3 and a hit in 4,
// Down goes from 2 to 4. With no current row, Down starts before the first line and Up after the
// last. At either end the current row stays.
void TQuickFindBox::MoveCurrent(int step)
{
    const int rows = FModel->rowCount();
    int row = FList->currentIndex().isValid() ? FList->currentIndex().row() : (step > 0 ? -1 : rows);
    for (row += step; row >= 0 && row < rows; row += step) {
        if (IsChoosable(row)) {
            FList->setCurrentIndex(FModel->index(row, 0));
            FList->scrollTo(FList->currentIndex());
            return;
        }
    }
}

void TQuickFindBox::ShowDropDown()
{
    // The most lines the three groups can fill: a caption, five rows and "показать все" each, 3 *
    // (5 + 2) = 21.
    const int rows = std::min(FModel->rowCount(), 3 * (RowsPerGroup + 2));
    const int row = FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0) : fontMetrics().height() + 4;
    const int height = rows * row + 2 * FList->frameWidth();
    // Under the whole box, so that the index's progress bar stays in sight.
    const QPoint at = mapToGlobal(QPoint(FEdit->geometry().right() + 1 - DropDownWidth, this->height()));
    // Exactly as high as its rows: a list view's own minimum would leave
    // blank lines under a short list.
    FPopup->setFixedSize(DropDownWidth, height);
    FPopup->move(std::max(at.x(), 0), at.y());
    FPopup->show();
    FPopup->raise();
}

void TQuickFindBox::HideDropDown()
{
    FPopup->hide();
}

// Does nothing for captions, notes and an invalid index, so callers may pass the current index
// unchecked. The choice is a copy, so the owner may change the box while carrying it out.
void TQuickFindBox::Choose(const QModelIndex &index, bool byKeyboard)
{
    if (!index.isValid() || !IsChoosable(index.row()))
        return;
    const QStandardItem *item = FModel->item(index.row());
    TQuickFindChoice choice;
    choice.Kind = TQuickFindKind(item->data(KindRole).toInt());
    choice.Id = item->data(IdRole).toInt();
    choice.ByKeyboard = byKeyboard;
    // "Показать все" searches again by this text, so it must be the reading that found the rows,
    // not the mistyped input.
    choice.Text = FReading.isEmpty() ? FEdit->text() : FReading;
    HideDropDown();
    RunAtGuiEdge([&] { FChoose(choice); });
}

bool TQuickFindBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
                if (!FPopup->isVisible())
                    Search();
                else
                    MoveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // While the pause runs, the list still belongs to the earlier text, so the search
                // is run now instead of waiting for the timer.
                if (FPause->isActive() || !FPopup->isVisible())
                    Search();
                // With the rows still to come, Enter is remembered and ShowResults takes the first
                // row when they arrive.
                if (FPending)
                    FEnterPending = true;
                else
                    Choose(FList->currentIndex(), true);
                return true;
            case Qt::Key_Escape:
                if (FPopup->isVisible())
                    HideDropDown();
                else
                    FEdit->clear();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A click into the drop-down may activate its window: that does
            // not leave the box.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (!(reason == Qt::ActiveWindowFocusReason && FPopup->underMouse()))
                HideDropDown();
        }
    }
    return QWidget::eventFilter(watched, event);
}
