// Driving the site's page as a user does: clicks and keys at the places the page's test view
// (veltrixTestView) gives for the controls; the fake board in JavaScript in place of Web
// Serial. Shared by the browser tests and the browser benchmarks.
'use strict';
const fs = require('fs');
const path = require('path');

const fakeBoard = fs.readFileSync(path.join(__dirname, 'fake_board.js'), 'utf8');
const fakePicker = fs.readFileSync(path.join(__dirname, 'fake_picker.js'), 'utf8');

function check(condition, what) {
    if (!condition)
        throw new Error(what);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class VeltrixPage {
    constructor(page) {
        this.page = page;
    }

    // `picker`: 'fake' (fake_picker.js), 'none' (a browser without a save dialog: downloads)
    // or 'keep'; `context`: the browser context of another page (its storage, its locks), or
    // 'default' (the browser's own, kept on the disk).
    static async open(browser, url, { serial = 'fake', wait = true, picker = 'fake', context } = {}) {
        const page = await browser.newPage(context);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Emulation.setDeviceMetricsOverride',
            { width: 1000, height: 640, deviceScaleFactor: 1, mobile: false });
        if (serial === 'fake')
            await page.send('Page.addScriptToEvaluateOnNewDocument', { source: fakeBoard });
        else if (serial === 'none')
            await page.send('Page.addScriptToEvaluateOnNewDocument',
                { source: 'delete Navigator.prototype.serial;' });
        if (picker !== 'keep')
            await page.send('Page.addScriptToEvaluateOnNewDocument',
                { source: picker === 'fake' ? fakePicker : 'delete globalThis.showSaveFilePicker;' });
        const v = new VeltrixPage(page);
        page.browser.on((m) => {
            if (m.sessionId === page.sessionId && m.method === 'Runtime.consoleAPICalled' && process.env.VELTRIX_CONSOLE)
                console.log('  console:', m.params.args.map((a) => a.value).join(' '));
            if (m.sessionId === page.sessionId && m.method === 'Runtime.exceptionThrown')
                console.log('  page exception:', m.params.exceptionDetails.exception
                    ? m.params.exceptionDetails.exception.description : m.params.exceptionDetails.text);
        });
        await page.send('Page.navigate', { url });
        if (wait)
            await v.ready();
        return v;
    }

    // Until the main window is shown.
    async ready(timeoutMs = 240000) {
        await this.until(() => this.page.evaluate(
            "typeof veltrixTestView === 'function' && !!veltrixTestView().controls.Button1"),
        'the main window to show', timeoutMs);
    }

    view() {
        return this.page.evaluate('veltrixTestView()');
    }

    board(expression) {
        return this.page.evaluate(`(() => { const b = fakeBoard; return ${expression}; })()`);
    }

    async until(condition, what, timeoutMs = 20000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const value = await condition();
            if (value)
                return value;
            if (Date.now() > end)
                throw new Error('waited in vain for ' + what);
            await sleep(50);
        }
    }

    async mouse(type, x, y) {
        await this.page.send('Input.dispatchMouseEvent',
            { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
    }

    async clickAt(x, y) {
        await this.page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await this.mouse('mousePressed', x, y);
        await this.mouse('mouseReleased', x, y);
    }

    async doubleClick(name) {
        const [x, y, w, h] = await this.until(async () => (await this.view()).controls[name], name + ' on screen');
        const at = { x: x + w / 2, y: y + h / 2, button: 'left' };
        await this.page.send('Input.dispatchMouseEvent', Object.assign({ type: 'mouseMoved' }, at));
        for (const clickCount of [1, 2]) {
            await this.page.send('Input.dispatchMouseEvent', Object.assign({ type: 'mousePressed', buttons: 1, clickCount }, at));
            await this.page.send('Input.dispatchMouseEvent', Object.assign({ type: 'mouseReleased', buttons: 0, clickCount }, at));
        }
    }

    // Clicks the middle of a shown control (or of a place [x, y, w, h]).
    async click(name, dx = 0.5) {
        const place = Array.isArray(name) ? name
            : await this.until(async () => (await this.view()).controls[name], name + ' on screen');
        await this.clickAt(place[0] + place[2] * dx, place[1] + place[3] / 2);
    }

    async key(key, code, keyCode, text, modifiers = 0) {
        const base = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers };
        await this.page.send('Input.dispatchKeyEvent', Object.assign({ type: text ? 'keyDown' : 'rawKeyDown', text }, base));
        await this.page.send('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, base));
    }

    async type(text) {
        for (const c of text) {
            const upper = c.toUpperCase();
            // The keys beyond letters and digits that the tests type, as a US keyboard has them.
            const [code, keyCode, shift] = /[0-9]/.test(c) ? ['Digit' + c, upper.charCodeAt(0), false]
                : /[a-z]/i.test(c) ? ['Key' + upper, upper.charCodeAt(0), c !== c.toLowerCase()]
                : { '.': ['Period', 190, false], '$': ['Digit4', 52, true], ' ': ['Space', 32, false],
                    ':': ['Semicolon', 186, true] }[c];
            await this.key(c, code, keyCode, c, shift ? 8 : 0);
        }
    }

    async enter() {
        await this.key('Enter', 'Enter', 13, '\r');
    }

    // Clicks into a field, selects what it holds and types over it.
    async fill(name, text) {
        await this.click(name);
        await this.until(async () => (await this.view()).keysTo === name, name + ' to take the keys');
        await this.key('a', 'KeyA', 65, '', 2); // Ctrl+A
        await this.type(text);
    }

    async screenshot(file) {
        const { data } = await this.page.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }

    async modal(what) {
        return (await this.until(async () => (await this.view()).modal, what)).valueOf();
    }

    // Answers the open box with its button `name`. The handler that waited for the box has
    // resumed once the box is gone; the keys are the windows' again once one is active.
    async answer(box, name) {
        await this.click(box.buttons[name]);
        await this.until(async () => {
            const view = await this.view();
            return !view.modal && view.active;
        }, 'the box to close');
    }

    // Picks an entry of the open list of a selector.
    async pick(selector, entry) {
        await this.click(selector, 0.92); // the arrow
        const popup = await this.until(async () => (await this.view()).popup, 'the list of ' + selector);
        const row = popup.find((e) => e[0] === entry);
        check(row, `no entry "${entry}" in ${JSON.stringify(popup.map((e) => e[0]))}`);
        await this.click(row.slice(1));
    }

    async listing() {
        return (await this.view()).listing;
    }

    // The recovery files kept in the browser's storage: {tab: {name: text}}.
    storedCopies() {
        return this.page.evaluate(`new Promise((resolve, reject) => {
            const open = indexedDB.open('veltrix', 1);
            open.onupgradeneeded = () => open.result.createObjectStore('recovery');
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
                const store = open.result.transaction('recovery').objectStore('recovery');
                const found = {};
                store.openCursor().onsuccess = (event) => {
                    const cursor = event.target.result;
                    if (!cursor)
                        return (open.result.close(), resolve(found));
                    found[cursor.key] = cursor.value.files;
                    cursor.continue();
                };
            };
        })`);
    }

    // Whether some stored recovery file holds `text`.
    async storedCopyHolds(text) {
        const copies = await this.storedCopies();
        return Object.values(copies).some((files) => Object.values(files).some((t) => t.includes(text)));
    }
}


// Open through the browser's file picker, answered with `file`.
async function openFile(v, file) {
    await v.page.send('Page.setInterceptFileChooserDialog', { enabled: true });
    const chooser = v.page.event('Page.fileChooserOpened');
    await v.click('Button59');
    const { backendNodeId } = await chooser;
    await v.page.send('DOM.setFileInputFiles', { files: [file], backendNodeId });
}

// Writes a program file of `lines` (bytes) into `folder` and opens it.
async function openLines(v, lines, folder, name) {
    const file = path.join(folder, name);
    fs.writeFileSync(file, Buffer.from(lines.join('\r\n') + '\r\n', 'latin1'));
    await openFile(v, file);
    await v.until(async () => (await v.listing())[0] === '  ' + name, 'the opened ' + name);
}

// The port selector's chooser entry grants the fake board's port, which opens as "WEB1:".
async function grantPort(v) {
    await v.pick('ComboBox2', 'Choose a port\u2026');
    await v.until(async () => (await v.view()).port === 'WEB1:', 'the port text WEB1:');
    await v.until(async () => (await v.view()).edit8 === 'COM open', '"COM open" in Edit8');
}

// Until the bytes of a transfer reached the board and its flush cleared Edit8, a second
// after it. Read in one go: an Edit8 read before the header and a board read after it
// would look like the end.
function transferAndFlush(v, timeoutMs = 20000) {
    return v.until(() => v.board("b.arrivals.length > 0 && veltrixTestView().edit8 === ''"),
        'the transfer and its flush', timeoutMs);
}

// A transfer: its bytes, the modem lines' last change before its header, the arrivals.
async function transfer(v, button) {
    await v.board('b.clear()');
    await v.click(button);
    await transferAndFlush(v, 60000);
    const arrivals = await v.board('b.arrivals');
    const signals = await v.board('b.signals');
    const before = signals.filter((s) => s.at <= arrivals[0].at);
    return { arrivals, signals, start: before[before.length - 1].at,
        bytes: String.fromCharCode(...arrivals.map((a) => a.byte)) };
}

module.exports = { VeltrixPage, check, sleep, openFile, openLines, grantPort, transfer, transferAndFlush };
