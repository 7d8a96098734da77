// The catalogue search on a large catalogue, for a word and for the empty
// text, each beside its floors measured in the same run:
//
//   Floor_ExecuteBlock/<text>  the line query and the place query of every
//                              line (the catalogue's get_items_by_dicline,
//                              the model name) run one after the other inside
//                              one execute block, the places counted in the
//                              engine: the procedure calls on one attachment
//   Floor_PlainJoin/<text>     the lines joined to the tree items that stand
//                              for them (dictree.id_dicline), no procedure,
//                              the same columns, every row read: what the
//                              rows cost
//   Reader/<text>              the search's statement, every row read
//   View/<text>                "Найти" in the search view, to the last row
//                              shown; first_rows_ms is the time to the first
//                              rows on screen, gap_ms the longest wait of a
//                              timer on the window's thread
//   ViewStop/<text>            "Стоп" as soon as the first rows show: stop_ms
//                              to every worker stopped, gap_ms the longest
//                              wait of a timer on the window's thread
//
// x_block and x_join are the search's time over the two floors; every
// benchmark prints the places it found.
//
// The detail search by name (CATALOG_BENCH_DETAIL_NAME, default "болт") with
// a limit of 100 and 1,000 details:
//
//   DetailFloor/<limit>        the detail query and the place query of each
//                              detail inside one execute block
//   DetailView/<limit>         "Поиск" in the detail search view; x_block is
//                              its time over the floor
//
// The file is CATALOG_BENCH_SEARCH_DB when that file exists, for example a
// catalogue made by "catalog-demo --scale 100" or, with procedures that sort
// their places, "catalog-demo --scale 100 --sorted-places". Otherwise
// catalog-demo of the application folder makes one of CATALOG_BENCH_SEARCH_SCALE
// bulk models (default 5), with --sorted-places when CATALOG_BENCH_SORTED is 1,
// in a temporary folder or at CATALOG_BENCH_SEARCH_DB. The word is
// CATALOG_BENCH_SEARCH_WORD (default "кронштейн", in about 5,000 lines of a
// --scale 100 catalogue). The catalogue searches run once each (on a catalogue
// with sorting procedures the empty text takes minutes), the detail searches 3 times.
#include <BenchFloor.h>
#include <BenchMain.h>
#include <DetSearchCriteria.h>
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <FbAccess.h>
#include <FrmPartsDetSearchUnit.h>
#include <FrmPartsSearchUnit.h>
#include <ItemModelSql.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsSearchModel.h>
#include <PartsSearchPlugin.h>
#include <PartsSearchQuery.h>
#include <PartsTreeFramePlugin.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <PlexaView.h>
#include <SearchLikePattern.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The search's own line condition, on the connected catalogue.
QString LineCondition()
{
    TSearchColumns &columns = DmPartsBase()->SearchColumns();
    return QString(QStringLiteral(" where g.for_tree = 1 and (")
                   + columns.Folded(QStringLiteral("dicline"), QStringLiteral("value_"), QStringLiteral("l"))
                   + QStringLiteral(" like :pattern or ")
                   + columns.Folded(QStringLiteral("dicline"), QStringLiteral("value2"), QStringLiteral("l"))
                   + QStringLiteral(" like :pattern)"));
}

QString FloorBlock()
{
    return QString(
        QStringLiteral("execute block (pattern varchar(4000) character set win1251 = :pattern)"
                       " returns (places integer) as"
                       " declare variable id_dicline integer;"
                       " declare variable id_dictree integer;"
                       " declare variable master_name type of column dicline.value_;"
                       " declare variable model_name type of column dicline.value_;"
                       " begin"
                       "  places = 0;"
                       "  for select l.id_dicline"
                       " from dicline l join dicgroup g on g.id_dicgroup = l.id_dicgroup")
        + LineCondition()
        + QStringLiteral("   order by l.value_ into :id_dicline"
                         "  do for select p.id_dictree, ml.value_ from get_items_by_dicline(:id_dicline) p"
                         "        join dictree m on m.id_dictree = p.id_master"
                         "        join dicline ml on ml.id_dicline = m.id_dicline"
                         "       order by ml.value_ into :id_dictree, :master_name"
                         "     do begin"
                         "       model_name = ")
        + ItemModelNameSql(QStringLiteral(":id_dictree"))
        + QStringLiteral(";"
                         "       places = places + 1;"
                         "     end"
                         "  suspend;"
                         " end"));
}

// The lines joined to the tree items that stand for them and to their
// masters, with the same columns: the rows of the search without the
// catalogue's place procedure.
QString PlainJoin()
{
    return QString(
        QStringLiteral("select l.value_, l.value2, g.name as group_name, l.id_dicgroup, t.id_dictree,"
                       " ml.value_ as master_name, ")
        + ItemModelNameSql(QStringLiteral("t.id_dictree"))
        + QStringLiteral(" as model_name"
                         " from dicline l join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                         " join dictree t on t.id_dicline = l.id_dicline"
                         " join dictree m on m.id_dictree = t.id_parent"
                         " join dicline ml on ml.id_dicline = m.id_dicline")
        + LineCondition() + QStringLiteral(" order by l.value_, ml.value_"));
}

class TBenchCatalogue {
public:
    TBenchCatalogue()
    {
        m_path = qEnvironmentVariable("CATALOG_BENCH_SEARCH_DB");
        if (m_path.isEmpty() || !QFile::exists(m_path)) {
            if (m_path.isEmpty()) {
                m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                        + QStringLiteral("/catalog-bench-XXXXXX"));
                m_path = m_dir->filePath(QStringLiteral("search.fdb"));
            }
            Build();
        }
        DmPartsBase()->Connect(QString(), m_path, QStringLiteral("SYSDBA"), QString());
    }

private:
    void Build()
    {
        bool ok = false;
        int scale = qEnvironmentVariableIntValue("CATALOG_BENCH_SEARCH_SCALE", &ok);
        if (!ok || scale < 0)
            scale = 5;
        QStringList arguments {QStringLiteral("--scale"), QString::number(scale)};
        if (qEnvironmentVariableIntValue("CATALOG_BENCH_SORTED") == 1)
            arguments << QStringLiteral("--sorted-places");
        arguments << m_path;
        std::fprintf(stderr, "catalog-demo %s\n", qPrintable(arguments.join(u' ')));
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        tool.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/catalog-demo")),
            arguments);
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
            throw std::runtime_error("catalog-demo failed");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void Catalogue()
{
    static TBenchCatalogue catalogue;
}

QString Text(const benchmark::State &state)
{
    if (state.range(0) == 1)
        return {};
    const QString word = qEnvironmentVariable("CATALOG_BENCH_SEARCH_WORD");
    return word.isEmpty() ? QStringLiteral("кронштейн") : word;
}

void Label(benchmark::State &state)
{
    state.SetLabel(state.range(0) == 1 ? "empty text" : Text(state).toStdString());
}

// Floors per text (0: the word, 1: the empty text).
TBenchFloor blockFloor[2];
TBenchFloor joinFloor[2];

// The program's procedure calls, one line after the other, inside one
// execute block: what the search on one attachment costs in the engine.
void BM_Floor_ExecuteBlock(benchmark::State &state)
{
    Catalogue();
    Label(state);
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery block(dm->Database(), dm->TrRead(), FloorBlock());
    block.ParamByName(QStringLiteral("pattern")).SetString(SearchLikePattern(Text(state)));
    block.Prepare();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        block.Exec();
        state.counters["places"] = block.Fields(0).AsInteger();
        block.Close();
        total += SecondsSince(start);
    }
    blockFloor[state.range(0)].Add(total, state.iterations());
}

// The plain join, every row read: what the rows cost without the procedure.
void BM_Floor_PlainJoin(benchmark::State &state)
{
    Catalogue();
    Label(state);
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery joined(dm->Database(), dm->TrRead(), PlainJoin());
    joined.ParamByName(QStringLiteral("pattern")).SetString(SearchLikePattern(Text(state)));
    joined.Prepare();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int places = 0;
        for (joined.Exec(); !joined.Eof(); joined.Next()) {
            for (const int column : {0, 1, 2, 5, 6})
                benchmark::DoNotOptimize(joined.Fields(column).AsString());
            for (const int column : {3, 4})
                benchmark::DoNotOptimize(joined.Fields(column).AsInteger());
            ++places;
        }
        joined.Close();
        total += SecondsSince(start);
        state.counters["places"] = places;
    }
    joinFloor[state.range(0)].Add(total, state.iterations());
    blockFloor[state.range(0)].Report(state, "x_block", total);
}

void Report(benchmark::State &state, double total, std::size_t places)
{
    state.counters["places"] = double(places);
    blockFloor[state.range(0)].Report(state, "x_block", total);
    joinFloor[state.range(0)].Report(state, "x_join", total);
}

void BM_Reader(benchmark::State &state)
{
    Catalogue();
    Label(state);
    double total = 0;
    std::size_t places = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        places = FindCatalogPlaces(*DmPartsBase(), Text(state), std::nullopt).size();
        total += SecondsSince(start);
    }
    Report(state, total, places);
}

TFrmPartsSearch &SearchView()
{
    static QWidget *host = [] {
        PartsTreeFramePlugin->PartsTree().Root().Reload();
        Catalog->Actions().MakeTree();
        auto *window = new QWidget;
        window->resize(1280, 800);
        window->show();
        return window;
    }();
    auto *view = dynamic_cast<TFrmPartsSearch *>(PlexaViewClass<TFrmPartsSearch>().GetInstance(*Catalog));
    if (!view)
        throw std::runtime_error("the search view was not made");
    if (view->parent() != host) {
        view->setParent(host);
        view->resize(host->size());
        view->show();
        QCoreApplication::processEvents();
    }
    return *view;
}

// The longest wait of a timer on the window's thread while it runs: how
// long the window went without repainting.
class TGuiGaps {
public:
    TGuiGaps()
    {
        FTicks.setInterval(5);
        QObject::connect(&FTicks, &QTimer::timeout,
                         [this] { FLongest = std::max(FLongest, FSinceTick.restart()); });
    }
    void Start()
    {
        FSinceTick.start();
        FTicks.start();
    }
    void Stop() { FTicks.stop(); }
    qint64 Longest() const { return FLongest; }

private:
    QTimer FTicks;
    QElapsedTimer FSinceTick;
    qint64 FLongest = 0;
};

void BM_View(benchmark::State &state)
{
    Catalogue();
    Label(state);
    TFrmPartsSearch &view = SearchView();
    QElapsedTimer clock;
    qint64 firstRows = -1;
    const QMetaObject::Connection shown =
        QObject::connect(&view.Results(), &QAbstractItemModel::rowsInserted, [&] {
            if (firstRows < 0)
                firstRows = clock.elapsed();
        });
    TGuiGaps gaps;
    double total = 0;
    double firstTotal = 0;
    for (auto _ : state) {
        firstRows = -1;
        view.EdSearch()->setEditText(Text(state));
        const auto start = std::chrono::steady_clock::now();
        clock.start();
        gaps.Start();
        view.BtnSearchClick();
        gaps.Stop();
        total += SecondsSince(start);
        firstTotal += double(firstRows);
    }
    QObject::disconnect(shown);
    Report(state, total, view.Results().Places().size());
    if (state.iterations() > 0)
        state.counters["first_rows_ms"] = firstTotal / double(state.iterations());
    state.counters["gap_ms"] = double(gaps.Longest());
}

// "Найти", then "Стоп" as soon as the first rows show: stop_ms is the time
// from the stop to the view's being idle again, every worker stopped;
// gap_ms the longest wait of a timer on the window's thread meanwhile.
void BM_ViewStop(benchmark::State &state)
{
    Catalogue();
    Label(state);
    TFrmPartsSearch &view = SearchView();
    QElapsedTimer sinceStop;
    const QMetaObject::Connection shown =
        QObject::connect(&view.Results(), &QAbstractItemModel::rowsInserted, [&] {
            if (!sinceStop.isValid()) {
                sinceStop.start();
                view.BtnStop()->click();
            }
        });
    TGuiGaps gaps;
    double stopTotal = 0;
    for (auto _ : state) {
        sinceStop.invalidate();
        view.EdSearch()->setEditText(Text(state));
        gaps.Start();
        view.BtnSearchClick();
        gaps.Stop();
        stopTotal += sinceStop.isValid() ? double(sinceStop.elapsed()) : 0;
    }
    QObject::disconnect(shown);
    state.counters["places"] = double(view.Results().Places().size());
    state.counters["stop_ms"] =
        stopTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["gap_ms"] = double(gaps.Longest());
}

QString DetailName()
{
    const QString name = qEnvironmentVariable("CATALOG_BENCH_DETAIL_NAME");
    return name.isEmpty() ? QStringLiteral("болт") : name;
}

// The view's detail query (the criteria's own text) with the view's place
// query of each detail, both run in the engine, the places counted.
QString DetailFloorBlock(const TDetSearchQuery &criteria, int limit)
{
    return QString(
        QStringLiteral("execute block (v0 varchar(4000) character set win1251 = :v0)"
                       " returns (details integer, places integer) as"
                       " declare variable id_detail integer;"
                       " declare variable id_dictree integer;"
                       " declare variable caption varchar(20);"
                       " declare variable name type of column dicline.value_;"
                       " declare variable master_name type of column dicline.value_;"
                       " begin details = 0; places = 0;"
                       "  for select id_detail from (")
        + criteria.Sql(qint64(limit) + 1)
        + QStringLiteral(") into :id_detail do begin"
                         "   details = details + 1;"
                         "   for select l.value_, g.id_dictree, hs.caption, ml.value_"
                         "         from get_items_by_detail(:id_detail) g"
                         "         join hot_spot hs on hs.id_spot = g.id_spot"
                         "         join det4spot ds on ds.id_detail = g.id_detail and ds.id_spot = g.id_spot"
                         "          and ds.id_option = g.id_option"
                         "         join dicline l on l.id_dicline = g.id_dicline"
                         "         join dicline ol on ol.id_dicline = g.id_option"
                         "         join dictree m on m.id_dictree = g.id_master"
                         "         join dicline ml on ml.id_dicline = m.id_dicline"
                         "        order by l.value_, ml.value_"
                         "       into :name, :id_dictree, :caption, :master_name"
                         "   do places = places + 1;"
                         "  end"
                         "  suspend;"
                         " end"));
}

TBenchFloor detailFloor[2];

void BM_DetailFloor(benchmark::State &state)
{
    Catalogue();
    const int limit = int(state.range(0));
    TDetSearchQuery criteria;
    TDmPartsBase *dm = DmPartsBase();
    criteria.AddName(DetailName(),
                     dm->SearchColumns().Folded(QStringLiteral("detail"), QStringLiteral("name")));
    TFbQuery block(dm->Database(), dm->TrRead(), DetailFloorBlock(criteria, limit));
    criteria.Bind(block);
    // Once untimed, so that the first run does not pay for reading the file.
    block.Exec();
    block.Close();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        block.Exec();
        state.counters["details"] = block.FieldByName(QStringLiteral("details")).AsInteger();
        state.counters["places"] = block.FieldByName(QStringLiteral("places")).AsInteger();
        block.Close();
        total += SecondsSince(start);
    }
    detailFloor[limit == 100 ? 0 : 1].Add(total, state.iterations());
}

void BM_DetailView(benchmark::State &state)
{
    Catalogue();
    const int limit = int(state.range(0));
    SearchView();
    auto *view =
        dynamic_cast<TFrmPartsDetSearch *>(PlexaViewClass<TFrmPartsDetSearch>().GetInstance(*Catalog));
    if (!view) {
        state.SkipWithError("the detail search view was not made");
        return;
    }
    view->show();
    double total = 0;
    for (auto _ : state) {
        view->BtnClearClick();
        view->EdName()->setEditText(DetailName());
        view->Limit()->setText(QString::number(limit));
        const auto start = std::chrono::steady_clock::now();
        view->BtnDetSearchClick();
        total += SecondsSince(start);
    }
    state.counters["details"] = view->DetModel()->rowCount();
    detailFloor[limit == 100 ? 0 : 1].Report(state, "x_block", total);
}

// The floors first: the others report their time as multiples of them.
BENCHMARK(BM_Floor_ExecuteBlock)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_Floor_PlainJoin)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Reader)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_View)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ViewStop)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DetailFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DetailView)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // No message box may wait for an answer here: say what it says instead.
    TDialogAnswererScope report([](const DialogRequest &request) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(request.text));
        return int(mrOk);
    });
    const int result = RunBenchmarks(argc, argv);
    Catalog->Views().Clear();
    DmPartsBase()->Disconnect();
    return result;
}
