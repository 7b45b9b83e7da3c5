/*
 * Exercises the byte formats of the custom formula file and the common-formula file by turning a
 * CFormulaMgr into bytes and parsing them into another one. The custom file runs from header and
 * constant through the categories to the typed records and an end mark. Parsing fills the target
 * store as it goes, so a failure leaves the records completed before it in place. The later tests
 * work on real files in a temporary folder and cover saving, refusing unsuitable files and leaving
 * the locale alone.
 */
#include "archive.h"
#include "record_cipher.h"
#include "store_files.h"

#include "gbk.h"
#include "golden_record.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>

using namespace formula;

namespace {

const StoreFiles kFiles(kTestFileConstant);

// The folder path is empty because these stores are only parsed into and turned into bytes in
// memory, not saved or loaded.
CFormulaMgr emptyStore() { return CFormulaMgr({}, kTestFileConstant); }

}  // namespace

TEST(StoreFiles, WriteReadWriteGivesTheSameBytes) {
    CFormulaMgr store({}, kTestFileConstant);
    fillStore(store);
    const std::string first = kFiles.customFileBytes(store);

    CFormulaMgr reread({}, kTestFileConstant);
    std::string error;
    ASSERT_TRUE(kFiles.parseFormulaFile(reread, first, error)) << error;
    // Writing the reread store again compares everything the format carries, including order and
    // fields that have no check of their own below.
    EXPECT_EQ(kFiles.customFileBytes(reread), first);

    FormulaList all;
    reread.getAllFormulas(all);
    ASSERT_EQ(all.size(), 4u);  // the system formula is not written
    const auto indicator = std::dynamic_pointer_cast<CIndicator>(reread.findFormula(gbk("均线")));
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->getSource(), gbk("MA1:MA(CLOSE,N);{注释}") + "1");
    EXPECT_EQ(indicator->getStringConstant(0), gbk("文字"));
    // The literal is split after \xFF because the B would otherwise be read as another digit of
    // the hex escape.
    EXPECT_EQ(indicator->getNameList(), "A \xFF" "B ");
    EXPECT_EQ(indicator->getShortcutCode(), "JX");
    EXPECT_EQ(indicator->ids(), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(indicator->condition()->value3, 33);
    EXPECT_EQ(indicator->lineRecords().at(0).line->lineStyle, -2);
    ASSERT_TRUE(indicator->unpackCode());
    EXPECT_EQ(indicator->getInstructionCount(), 40);
    const auto trader = std::dynamic_pointer_cast<CTrader>(reread.findFormula("SYS1"));
    ASSERT_TRUE(trader);
    EXPECT_EQ(trader->getSignalColour("EXITLONG"), 0x123456u);
    EXPECT_EQ(trader->stopSet.value2, 3);
    EXPECT_EQ(reread.findFormula("KL1")->getType(), kColourKLineType);
    EXPECT_EQ(reread.getGroups(7).size(), 2u);
    EXPECT_EQ(reread.getCategoryName(7), "");  // names of file categories live in the map
    EXPECT_EQ(reread.categories().at(7).name, gbk("自定义"));
}

TEST(StoreFiles, EmptyCustomFileHoldsHeaderConstantCategoriesAndEnd) {
    CFormulaMgr store = emptyStore();
    const std::string bytes = kFiles.customFileBytes(store);
    std::string expected = golden::header() + golden::hex("4C3D2E1F 05000000");
    // Each entry is the id, the name's length, the name and a group count of zero. Numbers take
    // four bytes, low byte first, so the five ids listed here must match the 05000000 above.
    for (int id : {0, 1, 2, 3, 20}) {
        const std::string name = CFormulaMgr::getCategoryName(id);
        std::string entry(4, '\0');
        golden::patch32(entry, 0, static_cast<std::uint32_t>(id));
        std::string count(4, '\0');
        golden::patch32(count, 0, static_cast<std::uint32_t>(name.size()));
        expected += entry + count + name + golden::hex("00000000");
    }
    expected += golden::hex("FFFFFFFF");
    EXPECT_EQ(bytes, expected);
}

TEST(StoreFiles, RenamedFormulaIsEncipheredWithItsNewKey) {
    CFormulaMgr store = emptyStore();
    auto f = makeNamed(kSelectorType, "OLD");
    f->setSource("X:C>O;");
    store.addFormula(f);
    ASSERT_TRUE(store.renameFormula("OLD", "NEW"));
    CFormulaMgr reread = emptyStore();
    std::string error;
    // The reader meets only the name NEW, so a source still enciphered under OLD would not come
    // back as written.
    ASSERT_TRUE(kFiles.parseFormulaFile(reread, kFiles.customFileBytes(store), error)) << error;
    EXPECT_EQ(reread.findFormula("NEW")->getSource(), "X:C>O;");
}

TEST(StoreFiles, CategoriesMergeIntoTheStore) {
    CFormulaMgr source = emptyStore();
    // For category 0 the file brings A, A, B to a store that already has B. The first A is added,
    // the second A and the B are already present, and the result is B, A.
    source.addGroup("A", 0);
    source.addGroup("A", 0);
    source.addGroup("B", 0);
    source.mergeCategory(9, "NEW", {"X", "X"});
    CFormulaMgr target = emptyStore();
    target.addGroup("B", 0);
    std::string error;
    ASSERT_TRUE(kFiles.parseFormulaFile(target, kFiles.customFileBytes(source), error)) << error;
    std::vector<std::string> names;
    for (const auto& g : target.getGroups(0)) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(target.getGroups(9).size(), 2u);  // a new category keeps its repeats
    // The category that existed before the merge still has its standard name.
    EXPECT_EQ(target.categories().at(0).name, CFormulaMgr::getCategoryName(0));
}

TEST(StoreFiles, EveryTruncationFailsAndKeepsTheRecordsBeforeIt) {
    CFormulaMgr store = emptyStore();
    fillStore(store);
    const std::string bytes = kFiles.customFileBytes(store);

    // End offset of each record, found by reading growing prefixes.
    std::size_t lastCount = 0;
    // Stops one byte short of the full size, because the complete file parses successfully. The
    // longest prefix thus lacks only the last byte of the end mark.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CFormulaMgr target = emptyStore();
        std::string error;
        ASSERT_FALSE(kFiles.parseFormulaFile(target, std::string_view(bytes).substr(0, size), error)) << size;
        EXPECT_FALSE(error.empty());
        FormulaList all;
        target.getAllFormulas(all);
        // Every prefix is parsed into a fresh store, so the count belongs to that prefix alone. It
        // may not fall as the prefix grows, or a finished record would have been lost to a later
        // error.
        EXPECT_GE(all.size(), lastCount) << size;
        lastCount = all.size();
    }
    EXPECT_EQ(lastCount, 4u);  // the whole file but its end mark holds every record
}

TEST(StoreFiles, OversizedCountsAreRefusedWithAClearError) {
    const std::string good = golden::indicatorRecord();
    std::string second = good;
    // The damaged record needs a name of its own, so that the lookups below can tell it from the
    // intact MA.
    second[golden::kNameFirstByte + 1] = 'B';  // MB
    // The two source-cipher rows stop at different checks: 0xFFFFFFF0 is refused as a length,
    // while 512 is accepted as one and fails because the file ends first.
    const struct {
        std::size_t offset;
        std::uint32_t value;
        const char* message;
    } cases[] = {
        {golden::kNameCount, 0xFFFFFF00, "formula name"},
        {golden::kJumpLabelCount, 0x40000000, "jump-label count"},
        {golden::kOutputMapCount, 1000, "output-map count"},
        {golden::kNameListCipher, 17, "cipher length"},
        {golden::kSourceCipher, 0xFFFFFFF0, "cipher length"},
        {golden::kSourceCipher, 512, "file ends inside source"},
        {golden::kReferenceCount, 300, "reference count"},
        {golden::kLineRecordCount, 0x01000000, "line-record count"},
        {golden::kParamCount, 0xFFFF, "parameter count"},
        {golden::kIdCount, 0xFFFFFFFF, "id count"},
    };
    for (const auto& c : cases) {
        std::string bad = second;
        // This count takes only two bytes. A four-byte patch would also overwrite the field after
        // it.
        if (c.offset == golden::kParamCount) {
            bad[c.offset] = '\xFF';
            bad[c.offset + 1] = '\xFF';
        } else {
            golden::patch32(bad, c.offset, c.value);
        }
        // The four zero bytes before each record are its type. The intact record comes first, so
        // its survival shows that an error in the next one does not undo it.
        const std::string file = golden::fileWith(golden::hex("00000000") + good + golden::hex("00000000") + bad);
        CFormulaMgr store = emptyStore();
        std::string error;
        EXPECT_FALSE(kFiles.parseFormulaFile(store, file, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << ": " << error;
        EXPECT_TRUE(store.findFormula("MA")) << c.message;
        EXPECT_FALSE(store.findFormula("MB")) << c.message;
    }
}

TEST(StoreFiles, OversizedTableCountsAreRefused) {
    // The bytes after the header are the constant and the category count. The first row claims
    // 0x7FFFFFFF categories; the second has one category, id 7 with an empty name, claiming
    // 0x00FFFFFF groups; the third has no categories and ends where a record type must follow.
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {golden::header() + golden::hex("00000000 FFFFFF7F"), "category count"},
        {golden::header() + golden::hex("00000000 01000000 07000000 00000000 FFFFFF00"), "group count"},
        {golden::header() + golden::hex("00000000 00000000"), "record type"},
    };
    for (const auto& c : cases) {
        CFormulaMgr store = emptyStore();
        std::string error;
        EXPECT_FALSE(kFiles.parseFormulaFile(store, c.bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    CFormulaMgr store = emptyStore();
    std::string error;
    // The common file has no constant, so the name count comes straight after the header, here
    // 0x0FFFFFFF.
    EXPECT_FALSE(StoreFiles::parseCommonFile(store, golden::header() + golden::hex("FFFFFF0F 00000000"), error));
    EXPECT_NE(error.find("name count"), std::string::npos) << error;
}

TEST(StoreFiles, CommonFileRoundTripAndUnknownNames) {
    CFormulaMgr store = emptyStore();
    store.addFormula(makeNamed(kIndicatorType, "A"));
    store.addFormula(makeNamed(kIndicatorType, "B"));
    store.addFormula(makeNamed(kIndicatorType, "C"));
    // C is marked before A, yet the expected bytes list A first: the order of marking does not
    // reach the file. The bytes are the count 2, then each name after its length, then the end
    // mark.
    store.findFormula("C")->setCommon(true);
    store.findFormula("A")->setCommon(true);
    const std::string bytes = StoreFiles::commonFileBytes(store);
    EXPECT_EQ(bytes, golden::header() + golden::hex("02000000 01000000 41 01000000 43 FFFFFFFF"));

    CFormulaMgr other = emptyStore();
    other.addFormula(makeNamed(kIndicatorType, "A"));
    other.addFormula(makeNamed(kIndicatorType, "B"));
    std::string error;
    ASSERT_TRUE(StoreFiles::parseCommonFile(other, bytes, error)) << error;  // C is unknown here
    FormulaList common;
    other.getCommonFormulas(common);
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(common[0]->getName(), "A");
}

TEST(StoreFiles, FailedSaveKeepsTheOldFile) {
    TempFolder folder;
    CFormulaMgr store(folder.path(), kTestFileConstant);
    store.addFormula(makeNamed(kIndicatorType, "KEEP"));
    ASSERT_TRUE(store.saveFormula()) << store.lastError();
    const auto file = folder.path() / CFormulaMgr::kCustomFile;
    const std::string before = readBytes(file);

    auto huge = makeNamed(kIndicatorType, "HUGE");
    huge->setSource(std::string(kMaxCipherBlock, 'x'));  // too large for one enciphered field
    store.addFormula(huge);
    EXPECT_FALSE(store.saveFormula());
    EXPECT_NE(store.lastError().find("HUGE"), std::string::npos) << store.lastError();
    EXPECT_EQ(readBytes(file), before);
    // The single folder entry shows that the failed save left no partial or temporary file beside
    // the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // With HUGE gone the store could be saved again, so the next failure can only come from the
    // removed folder.
    store.deleteFormula("HUGE");
    std::filesystem::remove_all(folder.path());
    EXPECT_FALSE(store.saveFormula());  // the folder is gone: nothing to write into
    EXPECT_FALSE(store.lastError().empty());
}

// A FIFO in place of a formula file is refused, not waited on; a file far larger than any
// formula file is refused before it is read (a 100 MB one took that much memory).
TEST(StoreFiles, OnlyARegularFileOfBoundedSizeIsRead) {
    TempFolder folder;
    const auto fifo = folder.path() / "fifo.dat";
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader without the
    // file-type check would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = folder.path() / "huge.dat";
    std::ofstream(huge).close();
    // Sets the length to 104857600 bytes without writing any data, well over the limit of
    // 16777216.
    std::filesystem::resize_file(huge, 100u << 20);
    const auto small = folder.path() / "small.dat";
    std::ofstream(small) << "bytes";
    const struct {
        std::filesystem::path file;
        FileStatus status;
        const char* errorHas;
    } cases[] = {
        {small, FileStatus::ok, ""},
        {fifo, FileStatus::failed, "not a regular file but a FIFO"},
        {huge, FileStatus::failed, "more than the 16777216 bytes allowed"},
        {folder.path() / "missing.dat", FileStatus::missing, "the file is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string bytes, error;
        EXPECT_EQ(readWholeFile(c.file, bytes, error), c.status);
        // Searching for an empty text succeeds at position 0, so the row for the good file passes
        // whatever error holds.
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_EQ(bytes, c.status == FileStatus::ok ? "bytes" : "");
    }
}

TEST(StoreFiles, FilesAreReadAndWrittenWithoutTouchingTheLocale) {
    // A null second argument only queries the locale. The result is copied into a string because a
    // later setlocale call may overwrite the storage it points to.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    const std::string cppBefore = std::locale().name();
    TempFolder folder;
    {
        CFormulaMgr store(folder.path(), kTestFileConstant);
        fillStore(store);
        ASSERT_TRUE(store.saveFormula());
        // The saved custom file also serves as the system file, so both are present when the
        // second store loads.
        std::filesystem::copy_file(folder.path() / CFormulaMgr::kCustomFile, folder.path() / CFormulaMgr::kSystemFile);
        CFormulaMgr reread(folder.path(), kTestFileConstant);
        ASSERT_TRUE(reread.loadFormulas()) << reread.lastError();
    }
    // Compared after both stores are destroyed, so a locale change made by their destructors would
    // be noticed too.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cBefore);
    EXPECT_EQ(std::locale().name(), cppBefore);
}
