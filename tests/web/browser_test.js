// The site in a real browser: Debian's chromium, headless, driven through its DevTools
// protocol. The windows are drawn on a canvas, so every step clicks and types where a user
// would, at the places the page's test view (veltrixTestView) gives for the controls, and
// reads the listing and Edit8 back from it.
//
//   node browser_test.js DEVTOOLS_URL SITE_URL SITE_DIR ARTIFACTS_DIR [TEST_NAME_PART]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./cdp.js');
const { VeltrixPage, check, sleep, openFile, openLines, grantPort, transfer, transferAndFlush } = require('./page.js');

const [devtoolsUrl, siteUrl, siteDir, artifacts, only] = process.argv.slice(2);
const root = path.resolve(__dirname, '../..');

// --- The shared transfer table (tests/device/transfer_cases.h) -----------------------------

// The bytes of a C string literal's body.
function cString(body) {
    let bytes = '';
    for (let i = 0; i < body.length; ++i) {
        if (body[i] !== '\\') {
            bytes += body[i];
            continue;
        }
        const c = body[++i];
        if (c === 'x') {
            let hex = '';
            while (/[0-9A-Fa-f]/.test(body[i + 1] || ''))
                hex += body[++i];
            bytes += String.fromCharCode(parseInt(hex, 16));
        } else {
            bytes += { r: '\r', n: '\n', t: '\t', '"': '"', '\\': '\\', '0': '\0' }[c];
        }
    }
    return bytes;
}
const strings = (text) => [...text.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => cString(m[1]));

function transferTable() {
    const header = fs.readFileSync(path.join(root, 'tests/device/transfer_cases.h'), 'latin1');
    const program = /const Lines Program\{StartMarker,([\s\S]*?)EndMarker\}/.exec(header);
    const cases = [...header.matchAll(/\{"(Run|EEPROM)", (true|false), Program, ("[^"]*")/g)];
    const waits = [...header.matchAll(/\{"(Run|EEPROM)", (true|false), ([\d.]+), ([\d.]+), ([\d.]+)\}/g)];
    const twelve = /lines\.insert\(lines\.end\(\), 12, ("[^"]*")\)/.exec(header);
    if (!program || cases.length !== 2 || waits.length !== 2 || !twelve)
        throw new Error('tests/device/transfer_cases.h no longer reads as this test expects');
    return {
        program: strings(program[1]), // the lines between the markers, as bytes
        cases: cases.map((m) => ({ name: m[1], eeprom: m[2] === 'true', bytes: strings(m[3])[0] })),
        waits: Object.fromEntries(waits.map((m) => [m[1], { header: +m[3], display: +m[4], word: +m[5] }])),
        twelveWord: strings(twelve[1])[0],
    };
}

// Empty when the twelve-word transfer kept its waits, counted from the modem lines' last
// change before the header; else the fault (the same bound as the desktop's test).
function earlyArrival(arrivals, start, waits) {
    let earliest = 200;
    let message = 0;
    for (const arrival of arrivals) {
        if (arrival.byte !== 13)
            continue;
        const at = arrival.at - start;
        if (at < earliest)
            return `message ${message} at ${at.toFixed(2)} ms, not before ${earliest} ms`;
        earliest += (message === 0 ? waits.header : waits.word) + waits.display;
        ++message;
    }
    return message === 13 ? '' : `${message} messages, not 13`;
}

// --- The tests ----------------------------------------------------------------------------

const shot = (v, name) => v.screenshot(path.join(artifacts, name + '.png'));
const StartMarker = '        <<<';
const EndMarker = '        >>>';
const table = transferTable();
const blinkFile = fs.readFileSync(path.join(root, 'examples/blink.vtrx'), 'latin1');
const blinkLines = blinkFile.split('\r\n').filter((l) => l.length >= 2);
const utf8 = (bytes) => Buffer.from(bytes, 'latin1').toString('utf8');

async function composeBlink(v) {
    // The first lesson: Pdir, a label, the LED on, a delay, the LED off, a delay, the jump.
    await v.fill('Edit2', '1');
    await v.click('Button6');
    await v.click('Button17');
    await v.click('Button5');
    await v.click('Button14');
    await v.fill('Edit2', '0');
    await v.click('Button5');
    await v.click('Button14');
    await v.click('Button18');
    const want = [StartMarker, ...blinkLines.map(utf8), EndMarker];
    await v.until(async () => JSON.stringify(await v.listing()) === JSON.stringify(want),
        'the listing of the first lesson: ' + JSON.stringify(want));
}





// Whether the page asks before it is left (its beforeunload handler cancels the event).
function leaveIsAsked(v) {
    return v.page.evaluate(
        "(() => { const e = new Event('beforeunload', { cancelable: true }); dispatchEvent(e); return e.defaultPrevented; })()");
}

// The browser's own question when the page is left is answered "leave".
function leaveWhenAsked(v) {
    v.page.browser.on((m) => {
        if (m.sessionId === v.page.sessionId && m.method === 'Page.javascriptDialogOpening')
            v.page.send('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
    });
}

// The debugger's keys, as the page gets them from the keyboard.
const F5 = ['F5', 'F5', 116, ''], F7 = ['F7', 'F7', 118, ''], F9 = ['F9', 'F9', 120, ''];

// Label L, A = A + 1, Print A, Goto L, with a breakpoint on "Print A" (line 3), set by F9 on
// the line picked with the arrow keys; then "simulate" and "start".
async function runToBreakpoint(v) {
    for (const button of ['Button17', 'Button25', 'Button51', 'Button18'])
        await v.click(button);
    await v.until(async () => (await v.listing()).length === 6, 'the counting loop');
    const list = (await v.view()).controls.ListBox1;
    await v.clickAt(list[0] + 20, list[1] + 6); // the first line
    await v.until(async () => (await v.view()).selected === 0, 'the first line selected');
    for (let i = 0; i < 3; ++i)
        await v.key('ArrowDown', 'ArrowDown', 40, '');
    await v.until(async () => (await v.view()).selected === 3, '"Print A" selected');
    await v.key(...F9);
    await v.until(async () => JSON.stringify((await v.view()).breakpoints) === '[3]', 'the breakpoint at line 3');
    await v.click('Button66');
    await v.until(async () => (await v.view()).simulator, 'the simulator window');
    await v.click('Form2.Button9');
    await v.until(async () => (await v.view()).paused, 'the pause at the breakpoint');
}

const tests = {
    async 'compose the first lesson, simulate it and see the pin blink'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await shot(v, 'main-window-start');
        await composeBlink(v);
        await shot(v, 'main-window');
        await v.click('Button66');
        await v.until(async () => (await v.view()).simulator, 'the simulator window');
        await v.click('Form2.Button9'); // start
        const seen = new Set();
        await v.until(async () => {
            seen.add((await v.view()).pins & 1);
            return seen.size === 2;
        }, 'pin D0 high and low', 20000);
        await shot(v, 'simulator');
    },

    async 'the conversion error and the program error show in message boxes, and the page goes on'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.fill('Edit1', '0xZZ');
        await v.click('Button1');
        const conversion = await v.modal('the conversion error');
        check(conversion.text === '"$ZZ" is an invalid integer', 'message: ' + conversion.text);
        await v.answer(conversion, 'OK');
        await v.fill('Edit1', '5');
        await v.click('Button1');
        await v.until(async () => (await v.listing()).includes('0x0105  A = 5'), 'the line A = 5');
        // A program without "End" runs past its last line: the simulated program's error.
        await v.click('Button66');
        await v.until(async () => (await v.view()).simulator, 'the simulator window');
        await v.click('Form2.Button9');
        const error = await v.modal('the program error');
        check(error.text.startsWith('Programmfehler'), 'message: ' + error.text);
        await shot(v, 'program-error');
        await v.answer(error, 'OK');
        check((await v.view()).simulator, 'the simulator window went with the box');
        // As on the desktop, the button still reads "Stop": its next press resets and stops,
        // and the one after runs the program again, into the same error.
        check((await v.view()).start === 'Stop', 'after the error: ' + (await v.view()).start);
        await v.click('Form2.Button9');
        await v.until(async () => (await v.view()).start === 'Start', '"Start" after the press that stops');
        await v.click('Form2.Button9');
        await v.answer(await v.modal('the program error of the second run'), 'OK');
    },

    async 'a changed program is asked about by New and by a closing tab'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        check(!(await leaveIsAsked(v)), 'an unchanged program asks before the tab closes');
        await v.click('Button25'); // A = A + 1
        await v.until(async () => (await v.listing()).length === 3, 'the line A = A + 1');
        check(await leaveIsAsked(v), 'a changed program does not ask before the tab closes');
        for (const [answer, lines] of [['Cancel', 3], ['Discard', 2]]) {
            await v.click('Button61'); // New
            const question = await v.modal('the question of New');
            check(question.text.includes('has been changed') && question.buttons.Save,
                'the question: ' + JSON.stringify(question));
            await v.answer(question, answer);
            await v.until(async () => (await v.listing()).length === lines, `${answer}: ${lines} lines`);
        }
        check(!(await leaveIsAsked(v)), 'the discarded program still asks before the tab closes');
        // A click at once after the answer is the window's: New has finished by then, and
        // does not clear the line that the click added.
        await v.click('Button25');
        await v.click('Button61');
        await v.click((await v.modal('the question of New')).buttons.Discard);
        await v.click('Button25');
        await v.until(async () => (await v.listing()).length === 3, 'the line clicked after Discard');
        await sleep(100);
        check((await v.listing()).length === 3, 'the line clicked at once after Discard was lost');
    },

    async 'an unsaved program is offered again at the next visit'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.fill('Edit1', '5');
        await v.click('Button1');
        await v.until(async () => (await v.listing()).includes('0x0105  A = 5'), 'the line A = 5');
        await v.until(() => v.storedCopyHolds('A = 5'), 'the unsaved program in the browser\'s storage');
        // The tab goes (its question answered "leave"), and the page is visited again.
        leaveWhenAsked(v);
        await v.page.send('Page.reload');
        await sleep(500);
        await v.ready();
        const offer = await v.modal('the offer of the unsaved program');
        check(offer.text.includes('had not been saved'), 'the offer: ' + offer.text);
        await v.answer(offer, 'Yes');
        await v.until(async () => (await v.listing()).includes('0x0105  A = 5'), 'the restored program');
        check(await leaveIsAsked(v), 'the restored program is not saved yet, and asks');
    },

    async 'Save writes the file of the browser\'s save dialog, Open reads it back byte for byte, and other files as the desktop does'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        const files = fs.mkdtempSync(path.join(artifacts, 'files-'));
        await composeBlink(v);
        await v.page.evaluate("fakePicker.answer = 'blink.vtrx'");
        await v.click('Button60');
        await v.until(async () => !(await leaveIsAsked(v)), 'the program saved');
        check(await v.page.evaluate('fakePicker.asked[0]') === 'program.vtrx', 'the name proposed');
        const saved = path.join(files, 'blink.vtrx');
        fs.writeFileSync(saved, Buffer.from(await v.page.evaluate("fakePicker.read('blink.vtrx')"), 'latin1'));
        check(fs.readFileSync(saved, 'latin1') === blinkFile, 'the saved file differs from examples/blink.vtrx');

        await v.click('Button61'); // New
        await v.until(async () => (await v.listing()).length === 2, 'the empty listing');
        await openFile(v, saved);
        const want = ['  blink.vtrx', StartMarker, ...blinkLines.map(utf8), EndMarker];
        await v.until(async () => JSON.stringify(await v.listing()) === JSON.stringify(want),
            'the opened program: ' + JSON.stringify(want));

        // A file in another encoding (Latin-1) reads as on the desktop.
        const latin1 = path.join(files, 'latin1.vtrx');
        fs.writeFileSync(latin1, Buffer.from('0x0105  A = 5\r\n              Rem Gr\xfc\xdfe\r\n', 'latin1'));
        await openFile(v, latin1);
        const opened = ['  latin1.vtrx', StartMarker, '0x0105  A = 5', '              Rem Gr\u00fc\u00dfe', EndMarker];
        await v.until(async () => JSON.stringify(await v.listing()) === JSON.stringify(opened),
            'the Latin-1 file: ' + JSON.stringify(opened));

        // A file of 1 GB is refused before the browser reads it, as the desktop refuses it.
        const huge = path.join(files, 'huge.vtrx');
        fs.closeSync(fs.openSync(huge, 'w'));
        fs.truncateSync(huge, 1 << 30);
        await openFile(v, huge);
        const refusal = await v.modal('the refusal of the 1 GB file');
        check(refusal.text.includes('huge.vtrx" is larger than 1 MB'), 'message: ' + refusal.text);
        await v.answer(refusal, 'OK');
        check(JSON.stringify(await v.listing()) === JSON.stringify(opened), 'the listing changed');
        fs.unlinkSync(huge);
    },

    async 'a repeat Save under the same name succeeds; a failed or cancelled write leaves the program changed'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        const fileText = async () => (await v.listing()).slice(1, -1).map((l) => l + '\r\n').join('');
        await v.page.evaluate("fakePicker.answer = 'one.vtrx'");
        for (const lines of [3, 4]) {
            await v.click('Button25'); // A = A + 1
            await v.until(async () => (await v.listing()).length === lines, `${lines} lines`);
            await v.click('Button60');
            await v.until(async () => !(await leaveIsAsked(v)), `the Save of ${lines} lines`);
            await v.page.evaluate('fakePicker.answer = null'); // the proposed name from now on
            check(!(await v.view()).modal, 'a box after the Save: ' + JSON.stringify((await v.view()).modal));
            check(utf8(await v.page.evaluate("fakePicker.read('one.vtrx')")) === await fileText(),
                `the file after the Save of ${lines} lines`);
        }
        check(JSON.stringify(await v.page.evaluate('fakePicker.asked')) === '["program.vtrx","one.vtrx"]',
            'the names proposed: ' + JSON.stringify(await v.page.evaluate('fakePicker.asked')));
        const kept = await v.page.evaluate("fakePicker.read('one.vtrx')");
        await v.click('Button25');
        await v.until(async () => (await v.listing()).length === 5, '5 lines');
        // A write that the browser refuses is reported as the desktop reports one.
        await v.page.evaluate("fakePicker.refuseWrite = 'The disk is full.'");
        await v.click('Button60');
        const refused = await v.modal('the refused write');
        check(refused.text === 'The file "one.vtrx" could not be written: The disk is full.', 'message: ' + refused.text);
        await v.answer(refused, 'OK');
        // A cancelled dialog writes nothing, says nothing.
        await v.page.evaluate("fakePicker.refuseWrite = ''; fakePicker.answer = ''");
        await v.click('Button60');
        await v.until(() => v.page.evaluate('fakePicker.asked.length === 4'), 'the fourth dialog');
        await sleep(300);
        check(!(await v.view()).modal, 'a box after the cancelled dialog');
        check(await leaveIsAsked(v), 'the program counts as saved after a refused or cancelled write');
        check(await v.page.evaluate("fakePicker.read('one.vtrx')") === kept, 'the file changed');
        await v.until(async () => v.storedCopyHolds((await v.listing()).slice(-2)[0]), 'the copy of the changed program');
    },

    async 'without a save dialog, a download does not make the program saved'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl, { picker: 'none' });
        const downloads = fs.mkdtempSync(path.join(artifacts, 'downloads-'));
        const downloadTo = (behavior) => browser.send('Browser.setDownloadBehavior',
            { behavior, downloadPath: downloads, browserContextId: v.page.browserContextId });
        await v.fill('Edit1', '5');
        await v.click('Button1');
        await v.until(async () => (await v.listing()).includes('0x0105  A = 5'), 'the line A = 5');
        const saveAs = async (name) => {
            await v.click('Button60');
            const box = await v.modal('the name of the file');
            check(box.text.includes('downloads'), 'the name box: ' + box.text);
            await v.key('a', 'KeyA', 65, '', 2);
            await v.type(name);
            await v.click(box.buttons.OK);
            // What follows the name: a message, or none.
            await sleep(300);
            return (await v.view()).modal;
        };
        // ".." names no file: the desktop's message, and nothing downloaded.
        await downloadTo('allow');
        const dots = await saveAs('..');
        check(dots && dots.text.includes('cannot be created'), 'after "..": ' + JSON.stringify(dots));
        await v.answer(dots, 'OK');
        await sleep(500);
        check(fs.readdirSync(downloads).length === 0, 'downloaded for "..": ' + fs.readdirSync(downloads));
        // Downloads refused (a policy, a full disk), then a name of 250 characters.
        await downloadTo('deny');
        const told = await saveAs('refused.vtrx');
        check(told && told.text.includes('only the browser knows'), 'after the download: ' + JSON.stringify(told));
        await v.answer(told, 'OK');
        check(!(await saveAs('x'.repeat(245) + '.vtrx')), 'the page said it again in a box');
        check(await leaveIsAsked(v), 'the downloaded program counts as saved: no question when the tab closes');
        check(await v.storedCopyHolds('A = 5'), 'the copy in the browser\'s storage is gone');
        leaveWhenAsked(v);
        await v.page.send('Page.reload');
        await sleep(500);
        await v.ready();
        const offer = await v.modal('the offer at the next visit');
        check(offer.text.includes('had not been saved'), 'the offer: ' + offer.text);
        await v.answer(offer, 'Yes');
        await v.until(async () => (await v.listing()).includes('0x0105  A = 5'), 'the restored program');
    },

    async 'a killed browser, started again a second later, offers the last change'() {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrix-profile-'));
        let killable = await Browser.launch(profile);
        try {
            const v = await VeltrixPage.open(killable, siteUrl, { context: 'default' });
            let changed = 0;
            for (const value of ['5', '7']) {
                await v.fill('Edit1', value);
                changed = Date.now();
                await v.click('Button1');
                await v.until(async () => (await v.listing()).includes('0x010' + value + '  A = ' + value), 'A = ' + value);
            }
            // Killed a second after the last change.
            await sleep(Math.max(0, 1000 - (Date.now() - changed)));
            await killable.kill();
            await sleep(1000);
            killable = await Browser.launch(profile);
            const w = await VeltrixPage.open(killable, siteUrl, { context: 'default' });
            const offer = await w.modal('the offer after the kill');
            check(offer.text.includes('had not been saved'), 'the offer: ' + offer.text);
            await w.answer(offer, 'Yes');
            await w.until(async () => (await w.listing()).includes('0x0107  A = 7'), 'the last change restored');
        } finally {
            await killable.kill().catch(() => {});
            fs.rmSync(profile, { recursive: true, force: true });
        }
    },

    async 'a frozen tab keeps its copy to itself, and writes it again once thawed'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.fill('Edit1', '5');
        await v.click('Button1');
        await v.until(() => v.storedCopyHolds('A = 5'), 'the copy in the browser\'s storage');
        await v.page.send('Page.setWebLifecycleState', { state: 'frozen' });
        const w = await VeltrixPage.open(browser, siteUrl, { context: v.page.browserContextId });
        // Once the second tab keeps a copy of its own, it has looked at the storage.
        await w.click('Button25'); // A = A + 1
        await w.until(async () => {
            check(!(await w.view()).modal, 'the second tab offers the frozen tab\'s program');
            return w.storedCopyHolds('A = A + 1');
        }, 'the second tab\'s copy', 5000);
        check(await w.storedCopyHolds('A = 5'), 'the frozen tab\'s copy is gone');
        // Gone while frozen (as an older version of the page took it): written again at once.
        await w.page.evaluate(`new Promise((resolve) => { indexedDB.open('veltrix', 1).onsuccess = (e) => {
            const t = e.target.result.transaction('recovery', 'readwrite');
            t.objectStore('recovery').clear();
            t.oncomplete = () => resolve(e.target.result.close()); }; })`);
        await v.page.send('Page.setWebLifecycleState', { state: 'active' });
        await w.until(() => w.storedCopyHolds('A = 5'), 'the thawed tab\'s copy', 1000);
    },

    async 'the menus: Undo from Edit, the zoom from View, the handout as a PDF download'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        const downloads = fs.mkdtempSync(path.join(artifacts, 'downloads-'));
        await browser.send('Browser.setDownloadBehavior',
            { behavior: 'allow', downloadPath: downloads, browserContextId: v.page.browserContextId });
        // Opens the menu `title` from the menu bar and clicks its entry `text`; returns the
        // entries as the open menu showed them ([x, y, w, h, enabled] by text).
        const choose = async (title, text) => {
            await v.click((await v.view()).menus[title]);
            const entries = await v.until(async () => (await v.view()).menu, 'the menu ' + title);
            check(text in entries, `${title} has no entry ${text}: ` + Object.keys(entries));
            if (entries[text][4])
                await v.click(entries[text].slice(0, 4));
            else
                await v.key('Escape', 'Escape', 27, '');
            await v.until(async () => !(await v.view()).menu, 'the menu to close');
            return entries;
        };
        const bar = (await v.view()).menus;
        const menus = Object.keys(bar).sort((a, b) => bar[a][0] - bar[b][0]);
        check(JSON.stringify(menus) === JSON.stringify(['File', 'Edit', 'View', 'Board', 'Simulator', 'Help']),
            'the menu bar: ' + menus);

        await v.click('Button25'); // A = A + 1
        await v.until(async () => (await v.listing()).length === 3, 'the composed line');
        const edit = await choose('Edit', 'Undo');
        check(!edit.Redo[4] && edit.Paste[4], 'Redo disabled, Paste enabled in the page');
        await v.until(async () => (await v.listing()).length === 2, 'the line undone');

        // The page is 640 pixels high: 125 % would not fit it, and is not offered.
        const view = await choose('View', 'Zoom Out');
        check(!view['Zoom In'][4], 'Zoom In is offered where it does not fit');
        await v.until(async () => (await v.view()).zoom === 75, 'the zoom at 75 %');
        const small = await v.until(async () => {
            const b = (await v.view()).controls.Button1;
            return b && Math.abs(b[2] - 94 * 0.75) <= 1 && b;
        }, 'Button1 at 75 %');
        check(Math.abs(small[3] - 26 * 0.75) <= 1, 'Button1 at 75 %: ' + small);
        await choose('View', 'Actual Size');
        await v.until(async () => (await v.view()).controls.Button1[2] === 94, 'Button1 at 100 %');

        const file = await choose('File', 'Export PDF…');
        check(!('Quit' in file), 'the page has no Quit');
        const pdf = path.join(downloads, 'program.pdf');
        await v.until(async () => fs.existsSync(pdf) && fs.statSync(pdf).size > 0, 'the PDF download');
        check(fs.readFileSync(pdf, 'latin1').startsWith('%PDF'), 'the download is no PDF');
    },

    async 'a double-click on New or Save opens the box, and the box takes the keys'(browser) {
        // Save's name box, where the browser has no save dialog of its own.
        const v = await VeltrixPage.open(browser, siteUrl, { wait: false });
        await v.page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete globalThis.showSaveFilePicker;' });
        await v.page.send('Page.reload');
        await v.ready();
        const downloads = fs.mkdtempSync(path.join(artifacts, 'downloads-'));
        await browser.send('Browser.setDownloadBehavior',
            { behavior: 'allow', downloadPath: downloads, browserContextId: v.page.browserContextId });
        await v.click('Button25'); // A = A + 1
        await v.until(async () => (await v.listing()).length === 3, 'the line A = A + 1');
        await v.doubleClick('Button61'); // New: Escape is Cancel
        await v.modal('the question of New');
        await v.key('Escape', 'Escape', 27, '');
        await v.until(async () => !(await v.view()).modal, 'Escape to close the question');
        check((await v.listing()).length === 3, 'Escape discarded the program');
        await v.doubleClick('Button60');
        await v.modal('the name of the file');
        await v.key('a', 'KeyA', 65, '', 2);
        await v.type('twice.vtrx');
        await v.enter();
        const saved = path.join(downloads, 'twice.vtrx');
        await v.until(async () => fs.existsSync(saved) && fs.statSync(saved).size > 0, 'the download under the typed name');
    },

    async 'zoomed to 150 % and 200 % on a screen of 1366 x 768, the page scrolls to every control'(browser) {
        // The tab's inner size at each zoom: 1366 x 683 screen pixels below the browser's bar.
        // The page starts zoomed, and is zoomed further.
        const zoomTo = (v, zoom) => v.page.send('Emulation.setDeviceMetricsOverride',
            { width: Math.floor(1366 / zoom), height: Math.floor(683 / zoom), deviceScaleFactor: zoom, mobile: false });
        const v = await VeltrixPage.open(browser, siteUrl, { wait: false });
        await zoomTo(v, 1.5);
        await v.page.send('Page.reload');
        await v.ready();
        for (const zoom of [1.5, 2]) {
            await zoomTo(v, zoom);
            const page = await v.until(() => v.page.evaluate(
                '(() => { const d = document.documentElement; return d.scrollHeight > innerHeight && ' +
                '{ width: d.scrollWidth, height: d.scrollHeight, inner: [innerWidth, innerHeight] }; })()'),
            `the page at ${zoom * 100} % to scroll`);
            const { controls } = await v.view();
            // The menu bar is as wide as the window; its menus stand at its left end.
            const beyond = Object.entries(controls).filter(([name, [x, y, w, h]]) =>
                !name.startsWith('Form2.') && ((name === 'MainMenu1' ? x + 1 : x + w) > page.width ||
                    y + h > page.height)).map(([name]) => name);
            check(beyond.length === 0, `at ${zoom * 100} % out of reach: ${beyond.join(', ')}`);
            // The lowest field, scrolled to, takes a click and the keys.
            const [x, y, w, h] = controls.Edit9;
            await v.page.evaluate(`(() => { const d = document.documentElement;
                scrollTo(${x + w} - d.clientWidth + 10, ${y + h} - d.clientHeight + 10); })()`);
            const [sx, sy] = await v.page.evaluate('[scrollX, scrollY]');
            check(sy > 0, 'the page did not scroll');
            await v.click([x - sx, y - sy, w, h]);
            await v.until(async () => (await v.view()).keysTo === 'Edit9', 'Edit9 to take the keys');
            await v.key('a', 'KeyA', 65, '', 2);
            await v.type(String(zoom * 100));
            await v.until(async () => (await v.view()).edit9 === String(zoom * 100), 'the text in Edit9');
            await shot(v, `zoom-${zoom * 100}`);
        }
    },

    async 'text from an input method reaches Edit1, and a tap on a field wants the on-screen keyboard'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        const operand = async (line) => {
            await v.click('Button1'); // A =
            await v.until(async () => (await v.listing()).includes(line), 'the line ' + line);
        };
        // Committed text, as an on-screen keyboard or an emoji panel gives it.
        await v.click('Edit1');
        await v.until(async () => (await v.view()).keysTo === 'Edit1', 'Edit1 to take the keys');
        await v.key('a', 'KeyA', 65, '', 2);
        await v.page.send('Input.insertText', { text: '42' });
        await operand('0x012A  A = 42');
        // A composition, shown while it goes on, then committed.
        await v.click('Edit1');
        await v.key('a', 'KeyA', 65, '', 2);
        for (const text of ['1', '12'])
            await v.page.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
        await v.page.send('Input.insertText', { text: '12' });
        await operand('0x010C  A = 12');
        // Keys still go to the field the text element stands for.
        await v.fill('Edit1', '7');
        await operand('0x0107  A = 7');
        // A tap on Edit2 gives the browser's focus to a text element, which brings up the keyboard.
        const [x, y, w, h] = (await v.view()).controls.Edit2;
        for (const type of ['touchStart', 'touchEnd'])
            await v.page.send('Input.dispatchTouchEvent',
                { type, touchPoints: type === 'touchEnd' ? [] : [{ x: x + w / 2, y: y + h / 2 }] });
        await v.until(async () => (await v.view()).keysTo === 'Edit2', 'Edit2 to take the keys after the tap');
        const focused = await v.page.evaluate('(() => { const e = document.activeElement; ' +
            'return e.tagName + " " + (e.getAttribute("inputmode") || "text"); })()');
        check(focused === 'TEXTAREA text', 'the browser\'s focus after the tap: ' + focused);
    },

    async 'Run and EEPROM put the table\'s bytes on the wire, with their waits'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.pick('ComboBox1', 'Pico');
        await grantPort(v);
        const signalsAtOpen = await v.board('b.signals');
        // Lowered first, then DTR raised for a Pico.
        check(signalsAtOpen.length >= 1 && signalsAtOpen[0].dataTerminalReady === false &&
              signalsAtOpen[0].requestToSend === false, 'modem lines at open: ' + JSON.stringify(signalsAtOpen));
        check(signalsAtOpen[signalsAtOpen.length - 1].dataTerminalReady === true, 'DTR for a Pico');
        check(JSON.stringify(await v.board('b.opens[b.opens.length - 1].options')) ===
              JSON.stringify({ baudRate: 1000000, dataBits: 8, parity: 'none', stopBits: 1,
                  flowControl: 'none', bufferSize: 65536 }), 'the line settings');

        await openLines(v, table.program, artifacts, 'table.vtrx');
        for (const c of table.cases) {
            const t = await transfer(v, c.eeprom ? 'Button63' : 'Button62');
            check(t.bytes === c.bytes, `${c.name}: sent ${JSON.stringify(t.bytes)}, want ${JSON.stringify(c.bytes)}`);
        }
        await openLines(v, new Array(12).fill(table.twelveWord), artifacts, 'twelve.vtrx');
        for (const [name, waits] of Object.entries(table.waits)) {
            const t = await transfer(v, name === 'EEPROM' ? 'Button63' : 'Button62');
            const fault = earlyArrival(t.arrivals, t.start, waits);
            check(!fault, `${name}: ${fault}`);
            // The waits before the last byte: the last word's own wait comes after it.
            const minimum = 200 + waits.header + 12 * (waits.display + waits.word) - waits.word;
            const wall = t.arrivals[t.arrivals.length - 1].at - t.start;
            console.log(`  ${name}, 12 words: last byte ${wall.toFixed(1)} ms after the modem lines ` +
                `(the waits before it: ${minimum} ms, ratio ${(wall / minimum).toFixed(3)})`);
        }
        await shot(v, 'run');
    },

    async 'Stop, Go and the input value reach the board; its replies show in Edit8'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await v.board('b.clear()');
        await v.click('Button64');
        await v.click('Button65');
        await v.fill('Edit9', '7');
        await v.enter();
        let got;
        await v.until(async () => (got = await v.board('b.received()')) === 'IJ7\r',
            'I, J and 7 CR at the board').catch(async (e) => {
            const w = await v.view();
            throw new Error(`${e.message}: ${JSON.stringify(got)} arrived; Edit9 ${JSON.stringify(w.edit9)}, keys to ${w.keysTo}`);
        });
        await v.board('b.send("ready\\r")');
        await v.until(async () => (await v.view()).edit8.includes('ready'), 'the reply in Edit8');
    },

    async 'the monitor keeps what the board sends and plots its numbers; Stop reaches the board from it'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await v.key('m', 'KeyM', 77, '', 2); // Ctrl+M
        await v.until(async () => (await v.view()).controls['Monitor.TextView'], 'the monitor');
        for (let i = 0; i < 200; ++i)
            await v.board(`b.send("${i} ${i % 7}\\r")`);
        await v.until(async () => (await v.view()).monitorLines === 200, '200 lines in the monitor');
        const view = await v.view();
        check(view.monitor[view.monitor.length - 1] === '199 3', 'the newest line: ' + view.monitor.slice(-1));
        check(view.monitorPoints === 400, 'points: ' + view.monitorPoints);
        await v.board('b.clear()');
        await v.click('Monitor.StopButton');
        await v.until(async () => (await v.board('b.received()')) === 'I', 'I at the board');
        await v.until(async () => (await v.view()).monitor.slice(-1)[0] === 'Stop', 'the mark of Stop');
        await shot(v, 'monitor');
        // The tab "Plot", right of "Text" at the top of the tabs.
        const tabs = view.controls['Monitor.Tabs'];
        await v.clickAt(tabs[0] + 60, tabs[1] + 10);
        await v.until(async () => (await v.view()).controls['Monitor.Plot'], 'the plot');
        await shot(v, 'monitor-plot');
    },

    async 'a second click while a transfer or its flush waits sends nothing: one click, one transfer'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await openLines(v, new Array(12).fill(table.twelveWord), artifacts, 'twelve.vtrx');
        // A Run lasts 225 ms, an EEPROM 340 ms; the flush's second follows.
        for (const [button, header, laterMs] of [['Button62', 'p12\r', 80], ['Button63', 'e12\r', 80],
            ['Button62', 'p12\r', 600]]) {
            await v.board('b.clear()');
            await v.click(button);
            await sleep(laterMs);
            await v.click(button);
            await transferAndFlush(v).catch(async (e) => {
                throw new Error(`${e.message}: ${button} clicked twice, ${laterMs} ms apart; ` +
                    `at the board ${JSON.stringify(await v.board('b.received()'))}`);
            });
            await sleep(500); // time for a second transfer to begin
            const headers = (await v.board('b.received()')).split(header).length - 1;
            check(headers === 1, `${button}, clicked again after ${laterMs} ms: ${headers} transfers`);
        }
    },

    async 'a port that vanishes mid-transfer gives "COM error" at once and leaves the page working'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await openLines(v, new Array(12).fill(table.twelveWord), artifacts, 'twelve.vtrx');
        await v.board('(b.vanishAfter = 10, 0)');
        await v.click('Button62');
        await v.until(async () => (await v.board('b.port.vanished')), 'the port to vanish');
        await v.until(async () => (await v.view()).edit8 === 'COM error', '"COM error" within the transfer');
        const tip = (await v.view()).edit8Tip;
        check(tip.includes('unplugged') && !tip.includes('.:'), 'the reason: ' + tip);
        await v.fill('Edit1', '3');
        await v.click('Button1');
        await v.until(async () => (await v.listing()).includes('0x0103  A = 3'), 'the page to go on');
    },

    async 'a port that never drains gives "COM error" after the write\'s time-out, and works once it drains'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await openLines(v, new Array(12).fill(table.twelveWord), artifacts, 'twelve.vtrx');
        await v.board('(b.drains = false, 0)');
        await v.click('Button62');
        // From the header's write, the page's clock: the time-out of a 4-byte write is 104 ms.
        const waited = await v.page.evaluate(`new Promise((resolve) => {
            const poll = () => {
                if (fakeBoard.stalls.length && veltrixTestView().edit8 === 'COM error')
                    return resolve(performance.now() - fakeBoard.stalls[0]);
                setTimeout(poll, 2);
            };
            poll();
        })`);
        check(waited >= 104 && waited < 400, `"COM error" ${waited.toFixed(1)} ms after the header's write`);
        const tip = (await v.view()).edit8Tip;
        check(tip.includes('took nothing within the write\'s time-out of 104 ms'), 'the reason: ' + tip);
        check((await v.board('b.stalls.length')) === 1, 'more than the header was written');
        await v.click('Button64'); // Stop on the closed port: nothing
        await v.board('(b.drains = true, 0)');
        const t = await transfer(v, 'Button62');
        check(t.bytes === 'p12\r' + '257\r'.repeat(12), 'the next Run: ' + JSON.stringify(t.bytes));
    },

    async 'a board that floods: what waits to be shown stays bounded, Edit8 says where bytes were lost, and the newest reply follows'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        const heap = async () => {
            await v.page.send('HeapProfiler.collectGarbage');
            const { usedSize } = await v.page.send('Runtime.getHeapUsage');
            return usedSize + (await v.view()).heapBytes;
        };
        const before = await heap();
        // 10,000 bytes a second for 12 s; Edit8 shows 400 a second.
        await v.board('(b.flood("0123456789", 10000, 12, "end\\r"), 0)');
        let lost = false, most = 0;
        const end = Date.now() + 13000;
        while (Date.now() < end) {
            const view = await v.view();
            lost = lost || /\u2026\(\d+ bytes lost\)\u2026/.test(view.edit8);
            most = Math.max(most, view.waitingToBeShown);
            await sleep(200);
        }
        check(lost, 'Edit8 never said that bytes were lost');
        check(most <= 4096 + 2000, `${most} bytes waited to be shown`);
        const grown = (await heap()) - before;
        check(grown < 2 << 20, `the page grew by ${grown} bytes`);
        console.log(`  a flood of 120,000 bytes: at most ${most} waited; the page grew by ${grown} bytes`);
        // The last reply comes within what the bound holds, at 400 bytes a second.
        await v.until(async () => (await v.view()).edit8.endsWith('end \r'), 'the last reply', 15000);
    },

    async 'without Web Serial Edit8 says why, and the simulator works'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl, { serial: 'none' });
        const view = await v.view();
        check(view.edit8 === 'COM error', 'Edit8: ' + view.edit8);
        check(view.edit8Tip.includes('no Web Serial'), 'tooltip: ' + view.edit8Tip);
        await v.click('Button25'); // A = A + 1
        await v.click('Button66');
        await v.until(async () => (await v.view()).simulator, 'the simulator window');
    },

    async 'the port is remembered, and the page opens offline'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await grantPort(v);
        await v.page.evaluate('navigator.serviceWorker.ready.then(() => true)');
        await v.until(() => v.page.evaluate('!!navigator.serviceWorker.controller || (location.reload(), false)'),
            'the service worker to take the page', 240000);
        await v.ready();
        await v.page.send('Network.enable');
        await v.page.send('Network.emulateNetworkConditions',
            { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        await v.page.send('Page.reload');
        await sleep(500);
        await v.ready();
        const view = await v.view();
        check(view.port === 'WEB1:', 'the remembered port text: ' + view.port);
        check(view.edit8 !== 'COM error', 'the remembered port opens again: ' + view.edit8Tip);
        await shot(v, 'offline');
    },

    async 'a double-click on a delay changes its value in a box of the page, as one undo step'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.click('Button14'); // Delay ms = 250
        const delay = '0x19FA  Delay ms = 250';
        await v.until(async () => (await v.listing())[1] === delay, 'the delay line');
        // The line's place: the first click on it selects it.
        const list = (await v.view()).controls.ListBox1;
        let y = list[1] + 2;
        for (; y < list[1] + 80; y += 3) {
            await v.clickAt(list[0] + 40, y);
            if ((await v.view()).selected === 1)
                break;
        }
        check((await v.view()).selected === 1, 'no click selects the delay line');
        await v.clickAt(list[0] + 40, y);
        await v.clickAt(list[0] + 40, y);
        const box = await v.modal('the operand box');
        check(box.text === 'Operand of "Delay ms =":', 'the box: ' + JSON.stringify(box));
        await v.key('a', 'KeyA', 65, '', 2); // Ctrl+A
        await v.type('500');
        await v.answer(box, 'OK');
        await v.until(async () => (await v.listing())[1] === '0x19F4  Delay ms = 500', 'the delay of 500');
        await v.key('z', 'KeyZ', 90, '', 2); // Ctrl+Z
        await v.until(async () => (await v.listing())[1] === delay, 'the delay of 250 again');
    },

    async 'the port list shows "Choose a port…" whole, and the selector keeps its size'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        // Where the selector stands beside its neighbour and how large it is: the page may scroll
        // to show the list, which moves every control alike.
        const place = (controls) => {
            const [x, y, w, h] = controls.ComboBox2;
            const [nx, ny] = controls.Button1;
            return [x - nx, y - ny, w, h];
        };
        const selector = place((await v.view()).controls);
        await v.click('ComboBox2', 0.92); // the arrow
        const view = await v.until(async () => {
            const w = await v.view();
            return w.popup && w;
        }, 'the port list');
        const entry = view.popup[0];
        check(entry[0] === 'Choose a port\u2026', 'the first entry: ' + entry[0]);
        check(entry[3] >= view.popupNeeds[0],
            `"${entry[0]}" needs ${view.popupNeeds[0]} px, its line is ${entry[3]} px wide`);
        await shot(v, 'port-list');
        check(JSON.stringify(place(view.controls)) === JSON.stringify(selector),
            `the selector was ${selector}, with its list open ${place(view.controls)}`);
        await v.key('Escape', 'Escape', 27);
        await v.until(async () => !(await v.view()).popup, 'the list to close');
    },

    async 'the first visit downloads the program once, and the next visit not at all'(browser) {
        const log = process.env.SERVED_LOG;
        const served = () => (fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '').split('\n').filter(Boolean)
            .map((line) => line.split(' ')).map(([file, bytes]) => ({ file: file.replace(/^\/|\?.*$/g, ''), bytes: +bytes }));
        const before = served().length;
        const program = (since) => served().slice(since).filter((s) => /^veltrix\.\w+\.(js|wasm)$/.test(s.file) && s.bytes > 0);
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.until(() => v.page.evaluate('navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active))'),
            'the service worker to be active');
        const first = program(before);
        check(first.length === 2 && new Set(first.map((s) => s.file)).size === 2,
            'the first visit: ' + JSON.stringify(first));
        const kib = (files) => (files.reduce((sum, s) => sum + s.bytes, 0) / 1024).toFixed(0);
        console.log(`  the first visit, counted at the server: the program once, ${kib(first)} KiB; ` +
            `${kib(served().slice(before))} KiB in all`);
        const again = served().length;
        await v.page.send('Page.reload');
        await sleep(500);
        await v.ready();
        check(program(again).length === 0, 'the next visit: ' + JSON.stringify(program(again)));
    },

    async 'on a plain static server a new version arrives within two loads, and the page says so'(browser) {
        // The site as a USB stick holds it, a year old, served by Python's own server.
        const folder = fs.mkdtempSync(path.join(artifacts, 'plain-'));
        fs.cpSync(siteDir, folder, { recursive: true });
        const yearAgo = new Date(Date.now() - 365 * 24 * 3600 * 1000);
        for (const f of fs.readdirSync(folder))
            fs.utimesSync(path.join(folder, f), yearAgo, yearAgo);
        const server = require('child_process').spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'],
            { cwd: folder, stdio: ['ignore', 'pipe', 'ignore'] });
        try {
            const port = await new Promise((resolve) => server.stdout.on('data', (d) => {
                const m = /port (\d+)/.exec(String(d));
                if (m)
                    resolve(m[1]);
            }));
            const url = `http://localhost:${port}/`;
            const v = await VeltrixPage.open(browser, url);
            await v.until(() => v.page.evaluate('navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active))'),
                'the service worker', 60000);
            await v.page.send('Page.reload');
            await sleep(500);
            await v.ready();
            check(await v.page.evaluate('!!navigator.serviceWorker.controller'), 'the service worker has not taken the page');
            // The next version: another program name and cache, a page that tells itself apart.
            const index = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
            const program = /const program = '(veltrix\.\w+)'/.exec(index)[1];
            const version = /veltrix-(\w{12})'/.exec(index)[1];
            const next = (text) => text.split(program).join(program + 'b').split(version).join(version.slice(0, 11) + 'x');
            for (const f of fs.readdirSync(folder).filter((f) => f.startsWith(program + '.')))
                fs.copyFileSync(path.join(folder, f), path.join(folder, f.replace(program, program + 'b')));
            fs.writeFileSync(path.join(folder, 'index.html'),
                next(index).replace('<title>', '<meta name="veltrix-test" content="next">\n  <title>'));
            fs.writeFileSync(path.join(folder, 'sw.js'), next(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8')));
            const isNext = () => v.page.evaluate('!!document.querySelector("meta[name=veltrix-test]")');
            leaveWhenAsked(v);
            await v.page.send('Page.reload'); // the first load: the old version, which finds the new one
            await sleep(500);
            await v.ready();
            await v.until(() => v.page.evaluate('!document.getElementById("update").hidden'),
                'the page to say that a new version is ready', 30000);
            await shot(v, 'update-ready');
            await v.page.send('Page.reload'); // the second: the new version
            await sleep(500);
            await v.ready();
            check(await isNext(), 'the second load still runs the old version');
        } finally {
            server.kill();
        }
    },

    async 'on a slow line and a slow machine the start shows its bytes received and its stages'(browser) {
        const v = await VeltrixPage.open(browser, 'about:blank', { wait: false });
        await v.page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
            globalThis.startMessages = [];
            new MutationObserver(() => {
                const m = document.getElementById('message');
                const text = m && m.textContent;
                if (text && text !== startMessages[startMessages.length - 1])
                    startMessages.push(text);
            }).observe(document, { subtree: true, childList: true, characterData: true });` });
        await v.page.send('Network.enable');
        await v.page.send('Network.emulateNetworkConditions',
            { offline: false, latency: 50, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
        await v.page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        try {
            await v.page.send('Page.navigate', { url: siteUrl });
            await v.ready();
        } finally {
            await v.page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        }
        const seen = await v.page.evaluate('startMessages');
        const downloads = seen.filter((m) => /^Downloading Veltrix: [\d.]+ of [\d.]+ MB/.test(m));
        const at = (prefix) => seen.findIndex((m) => m.startsWith(prefix));
        check(downloads.length >= 3, 'the bytes received: ' + JSON.stringify(downloads.slice(0, 5)));
        check(at('Downloading') < at('Compiling') && at('Compiling') < at('Starting'),
            'the stages: ' + JSON.stringify(seen.filter((m) => !m.startsWith('Downloading'))));
    },

    async 'opened as a file or without WebAssembly, the page says what to do'(browser) {
        const v = await VeltrixPage.open(browser, 'file://' + path.resolve(siteDir, 'index.html'), { wait: false });
        await v.until(() => v.page.evaluate("(document.getElementById('message') || {}).textContent?.includes('web server')"),
            'the advice for a page opened as a file');
        const w = await VeltrixPage.open(browser, siteUrl, { serial: 'keep', wait: false });
        await w.page.send('Page.addScriptToEvaluateOnNewDocument', { source: 'delete globalThis.WebAssembly;' });
        await w.page.send('Page.reload');
        await w.until(() => w.page.evaluate("(document.getElementById('message') || {}).textContent?.includes('cannot run WebAssembly')"),
            'the advice for a browser without WebAssembly');
    },
    async 'a breakpoint (F9) pauses before its line, and F5 runs on to it again'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await runToBreakpoint(v);
        let view = await v.view();
        check(view.edit8.startsWith('p3') && view.regA === 1 && view.start === 'Stop',
            'paused before the print: ' + JSON.stringify([view.edit8, view.regA, view.start]));
        await v.key(...F5);
        await v.until(async () => (await v.view()).regA === 2 && (await v.view()).paused,
            'the pause at the breakpoint after one round');
        view = await v.view();
        check(view.edit8 === '1', 'printed once: ' + view.edit8);
    },

    async 'F7 steps back to the start of the run'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await runToBreakpoint(v);
        check((await v.view()).step === 1, 'one step before the breakpoint');
        await v.key(...F7);
        await v.until(async () => (await v.view()).step === 0, 'back at the start');
        const view = await v.view();
        check(view.regA === 0 && view.label1 === '' && view.start === 'Stop' && view.paused,
            'the start of the run: ' + JSON.stringify([view.regA, view.label1, view.start]));
    },

    async 'the Speed menu sets the tick, also as the board'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await v.click('Button25');
        await v.click('Button18');
        await v.click('Button66');
        await v.until(async () => (await v.view()).simulator, 'the simulator window');
        for (const ms of [10, 0]) {
            await v.page.evaluate(`veltrixTestSpeed(${ms})`);
            await v.click('Form2.Button9'); // start: the reset sets the chosen tick
            await v.until(async () => (await v.view()).tickMs === ms, `a tick of ${ms} ms`);
            await v.until(async () => (await v.view()).regA > 20, 'the loop running');
            await v.click('Form2.Button9'); // stop: the click is taken while it runs
            await v.until(async () => (await v.view()).start === 'Start', 'stopped');
        }
    },

    async 'Ctrl+L shows the timeline on the page'(browser) {
        const v = await VeltrixPage.open(browser, siteUrl);
        await runToBreakpoint(v);
        await v.key('l', 'KeyL', 76, '', 2);
        await v.until(async () => (await v.view()).timeline, 'the timeline window');
        await shot(v, 'timeline');
    },
};

async function main() {
    fs.mkdirSync(artifacts, { recursive: true });
    const browser = await Browser.connect(devtoolsUrl);
    let failed = 0;
    for (const [name, test] of Object.entries(tests)) {
        if (only && !name.includes(only))
            continue;
        const start = Date.now();
        try {
            // A page that stops answering fails its test, not the run.
            await Promise.race([test(browser), sleep(90000).then(() => {
                throw new Error('no end within 90 s');
            })]);
            console.log(`PASS ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
        } catch (error) {
            ++failed;
            console.log(`FAIL ${name}: ${error.message}`);
        }
        // Each test's pages go with it.
        const { targetInfos } = await browser.send('Target.getTargets');
        for (const t of targetInfos)
            if (t.type === 'page' && t.browserContextId)
                await browser.send('Target.disposeBrowserContext', { browserContextId: t.browserContextId }).catch(() => {});
    }
    browser.close();
    console.log(failed ? `${failed} browser test(s) failed` : 'all browser tests passed');
    process.exit(failed ? 1 : 0);
}

main().catch((error) => {
    console.error(error);
    process.exit(2);
});
