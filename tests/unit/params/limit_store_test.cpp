/*
 * Checks the limit store, which keeps one limit record per id and instance pair. Saving a known
 * pair overwrites its record in place, and an unknown pair reads back with kLimitTypeNone. Once
 * LimitStoreCtr reaches kCapacity, every save shows an error box through the recording operator.
 * Initialize frees the entries but leaves the counter as it was.
 */
#include "params/limit_store.h"

#include "support/recording_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::params {
namespace {

// Builds a record in the field order type, min, max, the order in which the assertions read it
// back.
sParLimits limits(uint8_t type, uint32_t min, uint32_t max) {
    return {type, min, max};
}

class LimitStoreTest : public ::testing::Test {
protected:
    test::RecordingOperator host;
    LimitStore store{host};
};

TEST_F(LimitStoreTest, StoresEachPairOnceAndOverwritesInPlace) {
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, limits(0, 1, 2));
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 2, limits(1, 3, 4));
    // Saving pair (id, 1) a second time replaces its record, so two distinct pairs give a counter
    // of 2 and show no error box.
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, limits(1, 5, 6));
    EXPECT_EQ(store.LimitStoreCtr, 2u);
    const sParLimits first = store.PAR_LimitStoreGetLimit(0x00010107, 1);
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.min, 5u);
    EXPECT_EQ(first.max, 6u);
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(0x00010107, 2).min, 3u);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LimitStoreTest, AnUnknownPairHasNoType) {
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, limits(0, 1, 2));
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(0x00010107, 2).type, kLimitTypeNone);
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(0x00010108, 1).type, kLimitTypeNone);
}

TEST_F(LimitStoreTest, AFailedReadReplacesAnEarlierRecord) {
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, limits(1, 0, 10));
    // A value-initialized record is saved like any other and hides the earlier limits, while the
    // pair keeps its single slot.
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, sParLimits{});
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(0x00010107, 1).type, kLimitTypeNone);
    EXPECT_EQ(store.LimitStoreCtr, 1u);
}

TEST_F(LimitStoreTest, AFullStoreKeepsItsEntriesAndSaysSoOnEverySave) {
    for (uint32_t i = 1; i < LimitStore::kCapacity; ++i) {
        store.PAR_LimitStoreSaveNewLimit(i, 1, limits(1, i, i));
    }
    EXPECT_TRUE(host.boxes.empty());
    // The loop stored kCapacity - 1 distinct pairs, so this save fills the last slot, and the
    // error box appears at once rather than on the next save.
    store.PAR_LimitStoreSaveNewLimit(1000, 1, limits(1, 0, 0)); // the 1000th entry
    EXPECT_EQ(store.LimitStoreCtr, LimitStore::kCapacity);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, "Error");
    EXPECT_EQ(host.boxes[0].second, "Read Configuration Error");

    store.PAR_LimitStoreSaveNewLimit(1001, 1, limits(1, 7, 7)); // not stored
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(1001, 1).type, kLimitTypeNone);
    // Pair (5, 1) already exists, so it is replaced even when the store is full, yet each of the
    // two saves after filling adds a box, three in all.
    store.PAR_LimitStoreSaveNewLimit(5, 1, limits(0, 9, 9)); // overwrite still works
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(5, 1).min, 9u);
    EXPECT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(store.LimitStoreCtr, LimitStore::kCapacity);
}

TEST_F(LimitStoreTest, InitializeFreesEntriesButKeepsTheCount) {
    store.PAR_LimitStoreSaveNewLimit(0x00010107, 1, limits(1, 0, 10));
    // Lookups miss after this, but LimitStoreCtr still reads 1.
    store.PAR_LimitStoreInitialize();
    EXPECT_EQ(store.PAR_LimitStoreGetLimit(0x00010107, 1).type, kLimitTypeNone);
    EXPECT_EQ(store.LimitStoreCtr, 1u);
}

} // namespace
} // namespace qcx::params
