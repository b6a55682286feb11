// The browser figures of make bench, each against its reference in the same run, in the
// format of bench_report.h: the page's start against a minimal Qt page (as built, and sent
// compressed as the site's program is), the bytes it loads, a Run of 256 words to the fake
// board in JavaScript against the protocol's minimum, and one simulator tick.
//
//   node bench_web.js DEVTOOLS_URL SITE_URL SITE_DIR WORK_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser } = require('../../tests/web/cdp.js');
const { VeltrixPage, grantPort, openLines, transfer } = require('../../tests/web/page.js');

const [devtoolsUrl, siteUrl, siteDir, work] = process.argv.slice(2);

function report(figure, value, unit, reference, refValue, refUnit) {
    console.log(figure.padEnd(50) + ' ' + value.toFixed(3).padStart(10) + ' ' + unit.padEnd(2) +
        '  vs  ' + reference.padEnd(30) + ' ' + refValue.toFixed(3).padStart(10) + ' ' +
        refUnit.padEnd(2) + '  ratio ' + String(+(value / refValue).toPrecision(4)).padStart(10));
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Navigation to `shown` in a fresh browser context; the time and the bytes received.
async function load(browser, url, shown, options = {}) {
    const page = await browser.newPage();
    await page.send('Network.enable');
    let bytes = 0;
    browser.on((m) => {
        if (m.sessionId === page.sessionId && m.method === 'Network.loadingFinished')
            bytes += m.params.encodedDataLength;
    });
    const v = new VeltrixPage(page);
    const start = Date.now();
    await page.send('Page.navigate', { url });
    await v.until(() => page.evaluate(shown), 'the page to show', 240000);
    return { v, ms: Date.now() - start, bytes: () => bytes };
}

const appShown = "typeof veltrixTestView === 'function' && !!veltrixTestView().controls.Button1";

async function main() {
    const browser = await Browser.connect(devtoolsUrl);
    // The reference twice: as built, and served as the site is, whose program the browser
    // unpacks from brotli while it compiles it. A start varies by tens of milliseconds from
    // one load to the next, the reference's more than the page's: the median of five.
    const starts = [], references = [], compressedReferences = [];
    let first;
    const referenceShown = '!!globalThis.referenceShown';
    for (let i = 0; i < 5; ++i) {
        const app = await load(browser, siteUrl, appShown);
        starts.push(app.ms);
        if (!first)
            first = app;
        else
            await app.v.page.close();
        const reference = await load(browser, siteUrl + 'reference/qt_reference.html', referenceShown);
        references.push(reference.ms);
        await reference.v.page.close();
        const compressed = await load(browser, siteUrl + 'reference-brotli/qt_reference.html', referenceShown);
        compressedReferences.push(compressed.ms);
        await compressed.v.page.close();
    }
    report('web: navigation to the shown main window (median of 5)', median(starts), 'ms',
        'minimal Qt page, same Qt', median(references), 'ms');
    report('web: navigation to the shown main window (median of 5)', median(starts), 'ms',
        'the same, sent as brotli', median(compressedReferences), 'ms');

    const site = ['index.html', 'qtloader.js', ...fs.readdirSync(siteDir).filter((f) => /^veltrix\.\w+\.(js|wasm)$/.test(f))]
        .reduce((sum, f) => sum + fs.statSync(path.join(siteDir, f)).size, 0);
    const firstBytes = first.bytes();
    report('web: bytes received on the first visit', firstBytes / 1024, 'kB', 'the site, uncompressed', site / 1024, 'kB');
    const v = first.v;
    await v.until(() => v.page.evaluate('navigator.serviceWorker.ready.then(() => true)'), 'the service worker');
    const before = first.bytes();
    await v.page.send('Page.reload');
    // The page may be between its two documents when asked.
    await v.until(() => v.page.evaluate(appShown).catch(() => false), 'the page to show again', 240000);
    report('web: bytes received on the next visit', (first.bytes() - before) / 1024, 'kB',
        'the first visit', firstBytes / 1024, 'kB');

    // A loop of 256 instructions, in the simulator and to the fake board.
    await v.page.close();
    const w = await VeltrixPage.open(browser, siteUrl);
    const loop = ['0x0101  A = 1', ...new Array(254).fill('0x2800  A = A + 1'), '0x2000  Goto L0:'];
    await grantPort(w);
    await openLines(w, loop, work, 'loop.vtrx');
    // The first Run also compiles and lays out what the page has not used yet.
    const walls = [];
    let minimum = 0;
    for (let i = 0; i < 3; ++i) {
        const t = await transfer(w, 'Button62');
        walls.push(t.arrivals[t.arrivals.length - 1].at - t.start);
        // The waits, and the wire at 1,000,000 baud: ten bits a byte.
        minimum = 200 + 1 + 256 * 2 + t.arrivals.length * 0.01;
    }
    report('web: Run, 256 words to the fake board (median of 3)', median(walls), 'ms',
        'protocol minimum (waits + wire)', minimum, 'ms');
    await w.click('Button66');
    await w.until(async () => (await w.view()).simulator, 'the simulator window');
    const tick = await w.page.evaluate('veltrixBenchTicks(1000)');
    report('web: one simulator tick on 256 instructions (mean)', tick, 'ms', 'the 100 ms tick', 100, 'ms');

    browser.close();
}

main().catch((e) => {
    console.error(e);
    process.exit(1);
});
