/*
 * Checks how SortListModel, a list model with text columns and one owned record per row, removes,
 * replaces, swaps, appends and sorts rows, and how it handles indexes outside the table. Each
 * fixture test builds a two-column model and fills it through Add. Add gives every record a link
 * to releases, so a test can check that each record the model drops is released exactly once and
 * none early. Handlers connected to rowsRemoved and rowsInserted record how the changes are
 * announced.
 */
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <memory>
#include <utility>
#include <vector>

#include "SortListModel.h"
#include "TestRecords.h"

namespace {

class SortListModelTest : public ::testing::Test {
  protected:
    // Every row added through Add then has its name at column 0 and its size at column 1.
    void SetUp() override {
        model.InsertColumn(0, "Filename", Qt::AlignLeft);
        model.InsertColumn(1, "Size", Qt::AlignLeft);
    }

    // Inserting at rowCount appends, so rows keep the order of the calls. The record gets the same
    // texts, and the expectations key releases by the row's name.
    int Add(const QString& name, const QString& size) {
        const QStringList texts{name, size};
        return model.InsertRow(model.rowCount(), texts,
                               std::make_unique<CountedRecord>(texts, &releases), QIcon());
    }

    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row) {
            names << model.Text(row, 0);
        }
        return names;
    }

    // Declared before model, so it is destroyed after it and outlives any release the model makes
    // while it is being destroyed.
    std::map<QString, int> releases;
    SortListModel model;
};

}  // namespace

TEST_F(SortListModelTest, RecordsAreReleasedOnceWhenTheirRowsGo) {
    Add("a", "1");
    Add("b", "2");
    Add("c", "3");
    Add("d", "4");
    // Only row 1's record, "b", is released; the other rows keep theirs.
    EXPECT_TRUE(model.RemoveRow(1));
    EXPECT_EQ(releases, (std::map<QString, int>{{"b", 1}}));
    EXPECT_FALSE(model.RemoveRow(3));  // only three rows left
    EXPECT_FALSE(model.RemoveRow(-1));
    EXPECT_EQ(Names(), (QStringList{"a", "c", "d"}));

    // Replacing row 0's record releases the old record "a" at once.
    model.SetRecord(0, std::make_unique<CountedRecord>(QStringList{"a2"}, &releases));
    EXPECT_EQ(releases["a"], 1);  // the replaced record

    // The replacement "a2" is released here together with the remaining rows' records, each once.
    model.RemoveAllRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(releases,
              (std::map<QString, int>{{"a", 1}, {"a2", 1}, {"b", 1}, {"c", 1}, {"d", 1}}));
}

TEST_F(SortListModelTest, RemovingManyRowsTakesEachRunAtOnceAndReleasesEveryRecordOnce) {
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) {
        Add(name, "1");
    }
    std::vector<std::pair<int, int>> removals;
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved,
        [&](const QModelIndex&, int from, int to) { removals.emplace_back(from, to); });

    // Unordered, repeated and out of range: rows b, c, d and f go.
    EXPECT_EQ(model.RemoveRows({3, 1, 5, 2, 3, -1, 7, 99}), 4);
    EXPECT_EQ(Names(), (QStringList{"a", "e", "g"}));
    // Rows 0 to 6 exist, so the distinct valid rows are 1, 2, 3 and 5. They form the runs 5–5 and
    // 1–3, removed highest first with one rowsRemoved each. The return value is the count removed,
    // 4.
    EXPECT_EQ(removals, (std::vector<std::pair<int, int>>{{5, 5}, {1, 3}}));
    EXPECT_EQ(releases, (std::map<QString, int>{{"b", 1}, {"c", 1}, {"d", 1}, {"f", 1}}));
    // An empty list removes nothing and returns 0.
    EXPECT_EQ(model.RemoveRows({}), 0);
}

TEST(SortListModelLifetime, DestroyingTheModelReleasesEveryRecordOnce) {
    std::map<QString, int> releases;
    {
        SortListModel model;
        model.InsertColumn(0, "Filename", Qt::AlignLeft);
        for (const char* name : {"x", "y"}) {
            model.InsertRow(0, {name},
                            std::make_unique<CountedRecord>(QStringList{name}, &releases), QIcon());
        }
    }
    // Inserting at 0 twice puts "y" above "x"; leaving the scope must release both.
    EXPECT_EQ(releases, (std::map<QString, int>{{"x", 1}, {"y", 1}}));
}

TEST_F(SortListModelTest, SwapExchangesTextsAndRecords) {
    Add("a", "1");
    Add("b", "2");
    ListRowRecord* first = model.Record(0);
    // The record pointer moves with its texts to row 1.
    EXPECT_TRUE(model.SwapRows(0, 1));
    EXPECT_EQ(Names(), (QStringList{"b", "a"}));
    EXPECT_EQ(model.Text(1, 1), "1");
    EXPECT_EQ(model.Record(1), first);
    // Swapping a row with itself, or with a row past the end, reports false and leaves the order
    // as it was.
    EXPECT_FALSE(model.SwapRows(1, 1));
    EXPECT_FALSE(model.SwapRows(0, 2));
    EXPECT_EQ(Names(), (QStringList{"b", "a"}));
    EXPECT_TRUE(releases.empty());
}

TEST_F(SortListModelTest, AppendingManyRowsIsOneInsertionAtTheEndInTheirOrder) {
    Add("first", "1");
    std::vector<std::pair<int, int>> insertions;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int from, int to) { insertions.emplace_back(from, to); });

    std::vector<ListRow> rows;
    for (const char* name : {"c", "a", "c"}) {
        rows.push_back(ListRow{
            {name, "9"}, QIcon(), std::make_unique<CountedRecord>(QStringList{name}, &releases)});
    }
    ListRowRecord* lastRecord = rows.back().record.get();
    // The return value is the index of the first appended row, 1 here. The model takes the moved
    // records.
    EXPECT_EQ(model.AppendRows(std::move(rows)), 1);
    EXPECT_EQ(Names(), (QStringList{"first", "c", "a", "c"}));  // order and duplicates kept
    EXPECT_EQ(model.Record(3), lastRecord);
    // All three rows arrive in one rowsInserted signal covering rows 1 to 3.
    EXPECT_EQ(insertions, (std::vector<std::pair<int, int>>{{1, 3}}));

    // With nothing to append, it returns the row count, 4.
    EXPECT_EQ(model.AppendRows({}), 4);
    EXPECT_EQ(insertions.size(), 1u) << "nothing to add announces nothing";
    EXPECT_TRUE(releases.empty());
}

TEST_F(SortListModelTest, SortReordersRowsAndKeepsPersistentIndexesWithTheirRow) {
    Add("beta", "2");
    Add("Alpha", "3");
    Add("gamma", "1");
    // A persistent index must follow its row through a sort, not keep position 2.
    const QPersistentModelIndex gamma(model.index(2, 0));

    model.SortRows([](const ListRowRecord* a, const ListRowRecord* b) {
        return CompareCountedRecords(a, b, 0);
    });
    EXPECT_EQ(Names(), (QStringList{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(gamma.row(), 2);

    // Sorting by the Size texts "1", "2" and "3" moves gamma to row 0, and the persistent index
    // follows it.
    model.SortRows([](const ListRowRecord* a, const ListRowRecord* b) {
        return CompareCountedRecords(a, b, 1);
    });
    EXPECT_EQ(Names(), (QStringList{"gamma", "beta", "Alpha"}));
    EXPECT_EQ(gamma.row(), 0);
    EXPECT_EQ(model.data(gamma, Qt::DisplayRole).toString(), "gamma");
    EXPECT_TRUE(releases.empty());
}

TEST_F(SortListModelTest, TextsOutsideTheTableAreEmptyAndNotSettable) {
    const int row = model.InsertRow(99, {"only"}, nullptr, QIcon());  // clamped to the end
    EXPECT_EQ(row, 0);
    // The row has only one text, so its Size cell reads empty, as does any cell past the last row.
    EXPECT_EQ(model.Text(0, 1), "");
    EXPECT_EQ(model.Text(5, 0), "");
    // A cell missing within existing columns can be set; column 2 and row 1 are outside the table
    // and are refused.
    EXPECT_TRUE(model.SetText(0, 1, "12 KB"));
    EXPECT_EQ(model.Text(0, 1), "12 KB");
    EXPECT_FALSE(model.SetText(0, 2, "no such column"));
    EXPECT_FALSE(model.SetText(1, 0, "no such row"));
    // A null record is accepted and reads back as null.
    EXPECT_EQ(model.Record(0), nullptr);
}
