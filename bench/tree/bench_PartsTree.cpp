// The catalogue tree on a large catalogue: loading the root level and
// expanding to level 4 (every node), by the model alone and by the tree
// widget (the model's work plus building and laying out the nodes), each
// beside the floor: one query that reads every dictree row with its line
// and its number of children.
//
// The file is CATALOG_BENCH_TREE_DB when that file exists (for example a
// catalogue made by "catalog-demo --scale 100"); otherwise a tree-only
// catalogue made here, in a temporary folder or kept at CATALOG_BENCH_TREE_DB:
// CATALOG_BENCH_TREE_MODELS models (default 100) of 20 assemblies of 9
// groups of 10 sub-groups, 2,001 nodes each.
#include <BenchFloor.h>
#include <BenchMain.h>
#include <CatalogSchema.h>
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsTreeNodes.h>
#include <PartsTreePanel.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Every item with its line and its number of children, as the model reads
// them level by level.
const QString FloorQuery = QStringLiteral(
    "select dic.*, dt.*, (select count(*) from dictree c where c.id_parent = dt.id_dictree) as subitems_cnt"
    " from dicline dic join dictree dt on dic.id_dicline = dt.id_dicline");

class TBenchCatalogue {
public:
    TBenchCatalogue()
    {
        m_path = qEnvironmentVariable("CATALOG_BENCH_TREE_DB");
        if (m_path.isEmpty() || !QFile::exists(m_path)) {
            bool ok = false;
            int models = qEnvironmentVariableIntValue("CATALOG_BENCH_TREE_MODELS", &ok);
            if (!ok || models <= 0)
                models = 100;
            if (m_path.isEmpty()) {
                m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                        + QStringLiteral("/catalog-bench-XXXXXX"));
                m_path = m_dir->filePath(QStringLiteral("tree.fdb"));
            }
            Build(models);
        }
        DmPartsBase()->Connect(QString(), m_path, QStringLiteral("SYSDBA"), QString());
        TFbQuery count(DmPartsBase()->Database(), DmPartsBase()->TrRead(),
                       QStringLiteral("select count(*) from dictree"));
        count.Exec();
        m_nodes = count.Fields(0).AsInt64();
    }

    qint64 Nodes() const { return m_nodes; }

private:
    void Build(int models)
    {
        std::fprintf(stderr, "Building %d models of 2,001 tree nodes into %s\n", models, qPrintable(m_path));
        TFbDatabase db;
        db.SetDatabaseName(m_path);
        db.SetUserName(QStringLiteral("SYSDBA"));
        CreateCatalogDatabase(db);
        TFbTransaction write(db, TFbTransaction::Mode::Write);
        TFbQuery groups(db, write,
                        QStringLiteral("insert into dicgroup (id_dicgroup, name, for_tree)"
                                       " values (:id, :name, :for_tree)"));
        for (int group = 1; group <= 4; ++group) {
            groups.SetParam(QStringLiteral("id"), group);
            groups.SetParam(QStringLiteral("name"), QStringLiteral("Уровень %1").arg(group));
            groups.SetParam(QStringLiteral("for_tree"), 1);
            groups.Exec();
        }
        // The service values, where the database module records the last change.
        groups.SetParam(QStringLiteral("id"), 27);
        groups.SetParam(QStringLiteral("name"), QStringLiteral("Служебные значения"));
        groups.SetParam(QStringLiteral("for_tree"), 0);
        groups.Exec();
        TFbQuery line(db, write,
                      QStringLiteral("insert into dicline (id_dicline, id_dicgroup, value_, value2)"
                                     " values (:id, :grp, :value_, :value2)"));
        TFbQuery node(db, write,
                      QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent, expanded)"
                                     " values (:id, :id, :parent, 0)"));
        int next = 0;
        const auto add = [&](int parent, int level, const QString &text, const QString &number) {
            const int id = ++next;
            line.SetParam(QStringLiteral("id"), id);
            line.SetParam(QStringLiteral("grp"), level);
            line.SetParam(QStringLiteral("value_"), text);
            line.SetParam(QStringLiteral("value2"), number);
            line.Exec();
            node.SetParam(QStringLiteral("id"), id);
            node.SetParam(QStringLiteral("parent"), parent ? QVariant(parent) : QVariant());
            node.Exec();
            return id;
        };
        for (int m = 0; m < models; ++m) {
            const int model =
                add(0, 1, QStringLiteral("Автомобиль ДЕМО-%1").arg(5000 + m), QString::number(5000 + m));
            for (int a = 1; a <= 20; ++a) {
                const int assembly =
                    add(model, 2, QStringLiteral("Агрегат %1").arg(a), QString::number(a * 100));
                for (int g = 1; g <= 9; ++g) {
                    const QString groupNumber = QString::number(a * 100 + g);
                    const int group =
                        add(assembly, 3, QStringLiteral("Группа %1").arg(groupNumber), groupNumber);
                    for (int s = 1; s <= 10; ++s) {
                        const QString number =
                            groupNumber + QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
                        add(group, 4, QStringLiteral("Подгруппа деталей %1").arg(number), number);
                    }
                }
            }
        }
        write.Commit();
        db.Disconnect();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    qint64 m_nodes = 0;
};

TBenchCatalogue &Catalogue()
{
    static TBenchCatalogue catalogue;
    return catalogue;
}

std::unique_ptr<TEnvPartsTree> NewModel()
{
    return std::unique_ptr<TEnvPartsTree>(static_cast<TEnvPartsTree *>(
        EnvClass<TEnvPartsTree>().Create(QStringLiteral("PartsTree")).release()));
}

// The catalogue tree widget as the views show it, on a model of its own.
class TBenchPanel {
public:
    TBenchPanel()
        : FModel(NewModel()), FCatItem(QStringLiteral("CatItem")), FPanel(*Catalog, *FModel, FCatItem)
    {
        FPanel.resize(600, 800);
        FPanel.show();
        QCoreApplication::processEvents();
    }

    TEnvPartsTree &Model() { return *FModel; }
    TPartsTreePanel &Panel() { return FPanel; }

    // Lets the widget lay its rows out and paint, as it does before the
    // user sees the result.
    void Settle()
    {
        QCoreApplication::processEvents();
        // A level button's expansion reads on the tree's worker.
        while (FPanel.Expanding())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        FPanel.repaint();
    }

private:
    std::unique_ptr<TEnvPartsTree> FModel;
    TEnvInteger FCatItem;
    TPartsTreePanel FPanel;
};

TBenchFloor nodesFloor;

void ReportAgainstFloor(benchmark::State &state, double total, qint64 items)
{
    state.counters["items"] = double(items);
    nodesFloor.Report(state, "x_floor", total);
}

qint64 CountNodes(const TPartsTreeNode &node)
{
    qint64 count = node.ChildCount();
    for (int row = 0; row < node.ChildCount(); ++row)
        count += CountNodes(*node.Child(row));
    return count;
}

qint64 CountItems(const TEnvPartsTreeList &list)
{
    qint64 count = list.Count();
    for (const TEnvPartsTreeItem *item : list)
        count += CountItems(item->Subitems());
    return count;
}

void AddElapsed(const std::chrono::steady_clock::time_point &start, double &total)
{
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One query reading every node with its line, every field the model reads.
void BM_Floor_AllNodesWithLines(benchmark::State &state)
{
    Catalogue();
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery all(dm->Database(), dm->TrRead(), FloorQuery);
    double total = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = 0;
        for (all.Exec(); !all.Eof(); all.Next()) {
            for (const char *name : {"id_dictree", "id_dicline", "id_dicgroup", "expanded", "subitems_cnt"})
                benchmark::DoNotOptimize(all.FieldByName(QString::fromLatin1(name)).AsInteger());
            for (const char *name : {"value_", "value2"})
                benchmark::DoNotOptimize(all.FieldByName(QString::fromLatin1(name)).AsString());
            ++rows;
        }
        all.Close();
        AddElapsed(start, total);
    }
    state.counters["items"] = double(rows);
    nodesFloor.Add(total, state.iterations());
}

void BM_Model_RootLoad(benchmark::State &state)
{
    Catalogue();
    const std::unique_ptr<TEnvPartsTree> model = NewModel();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model->Root().Reload();
        AddElapsed(start, total);
    }
    ReportAgainstFloor(state, total, CountItems(model->Root()));
}

void BM_Model_ExpandToLevel4(benchmark::State &state)
{
    Catalogue();
    const std::unique_ptr<TEnvPartsTree> model = NewModel();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model->Root().Reload();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TPartsTreePanel::ExpandToLevel(model->Root(), 1, 4);
        AddElapsed(start, total);
    }
    ReportAgainstFloor(state, total, CountItems(model->Root()));
}

// The refresh button: the root level read again and the nodes rebuilt.
void BM_View_RootLoad(benchmark::State &state)
{
    Catalogue();
    TBenchPanel bench;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.Panel().BtnRefreshClick();
        bench.Settle();
        AddElapsed(start, total);
    }
    ReportAgainstFloor(state, total, CountItems(bench.Model().Root()));
}

// The level-4 button (answered yes) after the root level was read.
void BM_View_ExpandToLevel4(benchmark::State &state)
{
    Catalogue();
    TBenchPanel bench;
    TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Panel().BtnRefreshClick();
        bench.Settle();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.Panel().BtnLevelClick(4);
        bench.Settle();
        AddElapsed(start, total);
    }
    ReportAgainstFloor(state, total, CountItems(bench.Model().Root()));
    state.counters["nodes"] = double(CountNodes(bench.Panel().Nodes().Top()));
}

} // namespace

// The floor first: the others report their time as a multiple of it.
BENCHMARK(BM_Floor_AllNodesWithLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Model_RootLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Model_ExpandToLevel4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_View_RootLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_View_ExpandToLevel4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // No message box may wait for an answer here: say what it says instead.
    TDialogAnswererScope report([](const DialogRequest &request) {
        std::fprintf(stderr, "bench_tree: %s\n", qPrintable(request.text));
        return int(mrOk);
    });
    const int result = RunBenchmarks(argc, argv);
    DmPartsBase()->Disconnect();
    return result;
}
