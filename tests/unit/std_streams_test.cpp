/*
 * Checks the state that start-up gives the standard streams, which handles count as devices, how
 * system error numbers become pending codes, and the flush at exit. Tests that need special
 * handles set them between the reset and InitializeUnits, since the streams take their handles
 * there. InOutRes and Errno are process-wide and link the parts: a failed transfer sets a code,
 * and a pending code holds back later flushes.
 */
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/write.h"
#include "harness.h"

namespace {

class StdStreams : public test::ProcessTest {};

using namespace sys;

TEST_F(StdStreams, StartUpOpensFiveStreams) {
    EXPECT_EQ(InOutRes, 0);
    EXPECT_EQ(Errno, 0);
    struct Expect {
        TextRec* t;
        std::int32_t mode;
        Handle handle;
        bool flush;
    };
    for (const Expect& e : {Expect{&Input, ModeInput, 0, false}, Expect{&Output, ModeOutput, 1, true},
                            Expect{&ErrOutput, ModeOutput, 2, true}, Expect{&StdOut, ModeOutput, 1, true},
                            Expect{&StdErr, ModeOutput, 2, true}}) {
        EXPECT_EQ(e.t->StreamMode, e.mode);
        EXPECT_EQ(e.t->OsHandle, e.handle);
        EXPECT_EQ(e.t->BufferSize, 256);
        EXPECT_EQ(e.t->BufferPos, 0);
        EXPECT_EQ(e.t->BufferEnd, 0);
        // Each stream points at the buffer inside its own record, so Output and StdOut share
        // handle 1 but not their waiting bytes.
        EXPECT_EQ(e.t->BufferData, e.t->Buffer);
        EXPECT_EQ(e.t->LineEnding.view(), "\r\n");
        EXPECT_EQ(e.t->FlushOp != nullptr, e.flush);
    }
    EXPECT_NE(&Output, &StdOut);
}

// Only an output stream on a standard handle is flushed at each statement's
// end; on any other handle its bytes wait for the buffer to fill.
TEST_F(StdStreams, OutputOnAnotherHandleHasNoFlushOp) {
    TextRec t;
    OpenStdIO(t, ModeOutput, 77);
    EXPECT_EQ(t.TransferOp, FileWriteFunc);
    EXPECT_EQ(t.FlushOp, nullptr);
}

TEST(StartUp, KeepsInvalidHandlesUntilATransferFails) {
    test::reset_process();
    // Has to come before InitializeUnits, which is why this test does its own start-up.
    test::fake::state().std_handles[1] = static_cast<Handle>(-1);
    InitializeUnits();
    EXPECT_EQ(Output.OsHandle, static_cast<Handle>(-1));
    EXPECT_NE(Output.FlushOp, nullptr);  // the device test compares handles only
}

TEST(DeviceTest, ComparesLow32BitsWithStandardHandles) {
    test::reset_process();
    test::fake::state().std_handles[0] = 0x10;
    test::fake::state().std_handles[1] = 0x20;
    test::fake::state().std_handles[2] = 0x30;
    InitializeUnits();
    EXPECT_TRUE(do_isdevice(0x10));
    EXPECT_TRUE(do_isdevice(0x30));
    EXPECT_FALSE(do_isdevice(0x40));
    if (sizeof(Handle) > 4) {
        // The low half of 0x100000020 is 0x20, the handle of standard output. A 32-bit Handle
        // cannot hold the value, hence the size test around it.
        EXPECT_TRUE(do_isdevice(static_cast<Handle>(0x100000020ull)));
    }
}

// 19, 25 and 31 come out 131 higher, several numbers share 5, and numbers without a mapping pass
// through cut to 16 bits: 0x12345 gives 0x2345.
TEST(Errno2InOutRes, MapsWindowsErrorNumbers) {
    const std::pair<std::int32_t, std::uint16_t> table[] = {
        {19, 150}, {31, 162}, {25, 156}, {32, 5}, {145, 5}, {183, 5}, {112, 101},
        {18, 18}, {33, 33}, {995, 995}, {6, 6}, {0x12345, 0x2345}};
    for (auto [error, code] : table) {
        // A code left from before must be overwritten, so it starts at a value that no row
        // expects.
        InOutRes = 7;
        Errno = error;
        sys::Errno2InOutRes();
        EXPECT_EQ(InOutRes, code) << error;
        EXPECT_EQ(Errno, 0);
    }
}

// Only fills the buffer; without a statement end nothing is sent, which leaves the bytes for
// SysFlushStdIO.
void place(TextRec& t, const char* text) { write_text_shortstr(0, t, text); }

// The texts are placed in reverse, so the expected a, b, c, d can only come from the flush's own
// order: Output, ErrOutput, StdOut, StdErr.
TEST_F(StdStreams, FlushAtExitInFixedOrder) {
    place(StdErr, "d");
    place(StdOut, "c");
    place(ErrOutput, "b");
    place(Output, "a");
    SysFlushStdIO();
    std::vector<std::pair<Handle, std::string>> calls;
    for (const auto& w : test::fake::state().writes) calls.push_back({w.handle, w.taken});
    EXPECT_EQ(calls, (std::vector<std::pair<Handle, std::string>>{{1, "a"}, {2, "b"}, {1, "c"}, {2, "d"}}));
}

TEST_F(StdStreams, FlushAtExitWithEmptyBuffersMakesNoCall) {
    SysFlushStdIO();
    EXPECT_TRUE(test::fake::state().writes.empty());
}

TEST_F(StdStreams, FlushAtExitDoesNothingWhileCodePending) {
    place(Output, "a");
    InOutRes = 106;
    SysFlushStdIO();
    EXPECT_TRUE(test::fake::state().writes.empty());
    EXPECT_EQ(InOutRes, 106);
}

// The reply takes 0 bytes with error 6. That leaves 101 pending, and the pending code keeps
// StdOut's "c" from being sent, so one call is all there is.
TEST_F(StdStreams, FailedFlushStopsTheOthers) {
    place(Output, "a");
    place(StdOut, "c");
    test::fake::state().write_replies.push_back({0, 6});
    SysFlushStdIO();
    EXPECT_EQ(InOutRes, 101);
    EXPECT_EQ(test::fake::state().writes.size(), 1u);
}

}  // namespace
