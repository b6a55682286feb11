/*
 * Holds the tooltip sentences as a compile-time table and checks each one against its row of
 * CommandTable. The compiler walks both tables by tag and stops the build at the first sentence
 * that does not open with the caption of the same row. Nothing here runs in the program; the table
 * is only read. The wording after the caption is not checked, so a changed command needs its
 * sentence read again by hand.
 */
#pragma once
// What each command button's command does, in one sentence: the buttons' tooltips, so that
// a pupil learns the set by pointing. Indexed by the Tag of the button, as CommandTable is;
// each sentence begins with its command's caption, which the build checks.

#include "command_table.h"

#include <array>
#include <string_view>

namespace veltrix {

// clang-format off
inline constexpr std::array<std::string_view, CommandCount> CommandHelp = {
    "A = n: load register A with the number n",
    "B = n: load register B with the number n",
    "C = n: load register C with the number n (the count of C*Goto)",
    "D = n: load register D with the number n (the count of D*Goto)",
    "Pout = n: set the output pins D0 to D7 to the bits of n",
    "Pdir = n: make the pins whose bits are 1 in n outputs, the others inputs",
    "Pullup = n: switch on the pull-up resistors of the pins whose bits are 1 in n",
    "Pulldown = n: switch on the pull-down resistors of the pins whose bits are 1 in n",
    "PWM1 = n: set the pulse width of PWM output 1 to n (0 to 255)",
    "PWM2 = n: set the pulse width of PWM output 2 to n (0 to 255)",
    "A = A AND = n: keep only the bits of A that are also 1 in n",
    "A = A OR = n: set the bits of A that are 1 in n",
    "Delay \xC2\xB5s = n: wait n microseconds",
    "Delay ms = n: wait n milliseconds",
    "Delay s = n: wait n seconds",
    "Delay min = n: wait n minutes",
    "Label L: mark this place as label L, the target of the jumps to L",
    "Goto L: jump to label L",
    "Gosub L: call the subroutine at label L; Return comes back here",
    "If A=B Goto L: jump to label L if A equals B",
    "If A>B Goto L: jump to label L if A is greater than B",
    "If A<B Goto L: jump to label L if A is less than B",
    "C*Goto L: count C down by one; jump to label L while C is not 0",
    "D*Goto L: count D down by one; jump to label L while D is not 0",
    "A = A + 1: add 1 to A",
    "A = A - 1: subtract 1 from A",
    "A = A + B: add B to A",
    "A = A - B: subtract B from A",
    "A = A * B: multiply A by B",
    "A = A / B: divide A by B, dropping the remainder",
    "A = A And B: keep only the bits of A that are also 1 in B",
    "A = A Or B: set the bits of A that are 1 in B",
    "A = A Xor B: flip the bits of A that are 1 in B",
    "A = A Shl 1: shift the bits of A one place to the left (doubles it)",
    "A = A Shr 1: shift the bits of A one place to the right (halves it)",
    "A = Not A: flip every bit of A",
    "B = A: copy A into B",
    "A = B: copy B into A",
    "C = A: copy A into C",
    "A = C: copy C into A",
    "D = A: copy A into D",
    "A = D: copy D into A",
    "A = [B+]: load A from the data memory cell B, then add 1 to B",
    "[B+] = A: store A in the data memory cell B, then add 1 to B",
    "A = AD0: read analogue input 0 into A (0 to 255)",
    "A = AD1: read analogue input 1 into A (0 to 255)",
    "A = AD2: read analogue input 2 into A (0 to 255)",
    "A = Pin: read the input pins D0 to D7 into A",
    "A = Pin0: read pin D0 into A (0 or 1)",
    "Input A: load A with the value of the Input A field",
    "Print A: show the value of A in the output line",
    "PWM1 = A: set the pulse width of PWM output 1 to A",
    "PWM2 = A: set the pulse width of PWM output 2 to A",
    "Pout = A: set the output pins D0 to D7 to the bits of A",
    "Return: go back to the line after the Gosub that called the subroutine",
    "End: stop the program",
    "Nop: do nothing for one step",
    "Rem: a remark for the reader; the program skips it",
};
// clang-format on

namespace detail {
// The caption without its trailing blanks starts the sentence.
constexpr bool helpStartsWithCaption(std::string_view help, std::string_view caption) {
    // The blanks are dropped because a caption may end in one that the sentence does not have:
    // "Rem " becomes "Rem" and so matches "Rem: a remark for the reader", which "Rem " would not.
    // Testing for empty first keeps back() off an empty view.
    while (!caption.empty() && caption.back() == ' ')
        caption.remove_suffix(1);
    // substr cuts at the end of the sentence, so one shorter than the caption compares unequal and
    // needs no length test of its own. The comparison is byte by byte: the micro sign of the
    // microsecond delay must be the same two UTF-8 bytes in both tables.
    return help.substr(0, caption.size()) == caption;
}
// Goes through the rows in tag order and gives up at the first mismatch. A sentence left out moves
// the later ones up by one and leaves an empty view in the last row, which cannot match a caption
// with text; one sentence too many does not compile, since the array has exactly CommandCount
// places.
constexpr bool everyHelpStartsWithItsCaption() {
    for (int tag = 0; tag < CommandCount; ++tag)
        if (!helpStartsWithCaption(CommandHelp[tag], CommandTable[tag].Mnemonic))
            return false;
    return true;
}
} // namespace detail
// A new opcode row raises CommandCount and moves the tags behind it, so its sentence has to go in
// at the same place in CommandHelp before this holds again.
static_assert(detail::everyHelpStartsWithItsCaption(),
              "each command's help begins with its caption: a command was added or moved");

} // namespace veltrix
