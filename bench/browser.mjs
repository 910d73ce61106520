// Times the program in a headless browser and prints figures, beside the
// browser's own floor measured in the same run: nothing here passes or fails.
// QUORBEL_BROWSER names the browser (chromium, the default, or firefox).
//   - the page's size;
//   - from opening the page to the window shown (and painted), with the
//     steps between (the page's first script, the program's script run, the
//     program started), beside a page of one line's first script;
//   - 转换 of 1 MiB of text, from the click to the listing painted, against
//     setting the finished listing as a textarea's value and waiting for the
//     next frame; 反转 of that listing likewise;
//   - the peak memory of the page's process against a page that only sets
//     the same two values.
// Usage: node bench/browser.mjs quorbel.html
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {LaunchBrowser, OpenProgram, kBrowser, kChromium} from '../tests/platform/web/browser.mjs';

const html = process.argv[2];
if (!html) throw new Error('usage: node bench/browser.mjs quorbel.html');
const kRuns = 9;
const kBytes = 1 << 20;

const Median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const Ms = (ms) => `${ms.toFixed(1)} ms`;

// 1 MiB of code page 936 text: ASCII and Chinese, in lines.
function SampleText() {
  const line = 'Quorbel lists every byte 中文的每一个字节 0123456789 abcdef\n';
  const bytesPerLine = [...line].reduce((n, ch) => n + (ch.charCodeAt(0) < 0x80 ? 1 : 2), 1);  // CR LF
  return line.repeat(Math.ceil(kBytes / bytesPerLine));
}

// In the page: the time from `act` to the next frame painted after the
// program is idle again.
async function TimeInPage(page, act) {
  return page.evaluate(async (act) => {
    const dom = document.getElementById('screen').quorbelDom;
    const Painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const start = performance.now();
    document.querySelector(act).click();
    await dom.idle();
    await Painted();
    return performance.now() - start;
  }, act);
}

// In the page: a copy of the program's box `unit` (same place, size and
// style, empty), given `value`, until painted; or, without a unit, a plain
// textarea of the box's size.
async function FloorInPage(page, value, unit = 0) {
  return page.evaluate(async (value, unit) => {
    const Painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const box = unit ? document.querySelector(`[data-unit="${unit}"]`) : null;
    const floor = box ? box.cloneNode(false) : document.createElement('textarea');
    floor.removeAttribute('data-unit');
    floor.value = '';
    if (box) box.after(floor);
    else document.body.append(floor);
    floor.spellcheck = false;
    if (!box) floor.style.cssText = 'width:376px;height:128px';
    await Painted();
    const start = performance.now();
    floor.value = value;
    await Painted();
    const time = performance.now() - start;
    floor.remove();
    return time;
  }, value, unit);
}

async function SetText(page, text) { await SetBoxes(page, text, null); }

// Gives the boxes these texts as a paste would (null: leaves the box), and
// waits until they are painted.
async function SetBoxes(page, text, hex) {
  await page.evaluate(async (values) => {
    for (const [unit, value] of [[7, values[0]], [5, values[1]]]) {
      if (value === null) continue;
      const box = document.querySelector(`[data-unit="${unit}"]`);
      box.value = value;
      box.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));
    }
    await document.getElementById('screen').quorbelDom.idle();
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }, [text, hex]);
}

// The peak resident memory of the page's renderer process, in MB.
async function PeakMemory(browser) {
  const cdp = await browser.target().createCDPSession();
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  const renderers = processInfo.filter((p) => p.type === 'renderer');
  let peak = 0;
  for (const {id} of renderers) {
    const status = readFileSync(`/proc/${id}/status`, 'utf8');
    peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024);
  }
  return peak;
}

const text = SampleText();
console.log(`== ${kBrowser}`);
console.log(`page size: ${(statSync(html).size / 1024).toFixed(1)} KB (${statSync(html).size} bytes)`);

// Opening: a fresh browser each time, so that nothing is cached.  The marks
// are the page's own (page.html, dom.js), from the start of the navigation.
const kMarks = {page: 'quorbel-page-script', program: 'quorbel-program-script',
                started: 'quorbel-program-started', shown: 'quorbel-window-shown',
                painted: 'quorbel-window-painted'};
const steps = [];
for (let i = 0; i < kRuns; ++i) {
  const browser = await LaunchBrowser();
  const page = await OpenProgram(browser, html);
  await page.waitForFunction(() => performance.getEntriesByName('quorbel-window-painted').length > 0);
  steps.push(await page.evaluate((names) => {
    const marks = {};
    for (const [key, name] of Object.entries(names)) marks[key] = performance.getEntriesByName(name)[0].startTime;
    return marks;
  }, kMarks));
  await browser.close();
}
// The floor: a page of one line from disk, to its first script.
const floorFolder = mkdtempSync(join(tmpdir(), 'quorbel-bench-'));
const floorPage = join(floorFolder, 'floor.html');
writeFileSync(floorPage, '<!doctype html><meta charset="utf-8"><title>floor</title>' +
                         '<script>performance.mark("first-script")</script>');
const floor = [];
for (let i = 0; i < kRuns; ++i) {
  const browser = await LaunchBrowser();
  const page = await browser.newPage();
  await page.goto(pathToFileURL(floorPage).href);
  floor.push(await page.evaluate(() => performance.getEntriesByName('first-script')[0].startTime));
  await browser.close();
}
rmSync(floorFolder, {recursive: true});
const Step = (key) => Ms(Median(steps.map((m) => m[key])));
console.log(`open to window shown: ${Step('shown')} (painted by ${Step('painted')}), median of ${kRuns} ` +
            '(budget 300 ms)');
console.log(`  of which: page's first script at ${Step('page')} (a page of one line: ` +
            `${Ms(Median(floor))}), program's script run by ${Step('program')}, ` +
            `program started (its WebAssembly compiled) by ${Step('started')}`);

{
  const browser = await LaunchBrowser();
  const page = await OpenProgram(browser, html);
  const rows = {convert: [], convertFloor: [], reverse: [], reverseFloor: []};
  await SetText(page, text);
  await TimeInPage(page, '[data-unit="4"]');
  const listing = await page.$eval('[data-unit="5"]', (box) => box.value);
  // Every run starts from empty boxes, and the floor goes first in every
  // other run, so that neither profits from what the other left.
  for (let i = 0; i < kRuns; ++i) {
    const floorFirst = i % 2 === 0;
    if (floorFirst) rows.convertFloor.push(await FloorInPage(page, listing, 5));
    await SetBoxes(page, text, '');
    rows.convert.push(await TimeInPage(page, '[data-unit="4"]'));
    if (!floorFirst) rows.convertFloor.push(await FloorInPage(page, listing, 5));
    if (floorFirst) rows.reverseFloor.push(await FloorInPage(page, text, 7));
    await SetBoxes(page, '', listing);
    rows.reverse.push(await TimeInPage(page, '[data-unit="3"]'));
    const result = await page.$eval('[data-unit="7"]', (box) => box.value);
    if (result !== text) throw new Error('反转 did not give the text back');
    if (!floorFirst) rows.reverseFloor.push(await FloorInPage(page, text, 7));
  }
  const ratio = (a, b) => (Median(a) / Median(b)).toFixed(2);
  console.log(`转换 of 1 MiB: ${Ms(Median(rows.convert))}, floor ${Ms(Median(rows.convertFloor))}, ` +
              `ratio ${ratio(rows.convert, rows.convertFloor)} (budget 1.3)`);
  console.log(`反转 of its listing: ${Ms(Median(rows.reverse))}, floor ${Ms(Median(rows.reverseFloor))}, ` +
              `ratio ${ratio(rows.reverse, rows.reverseFloor)} (budget 1.3)`);
  await browser.close();
}

if (!kChromium) {
  console.log('peak memory: Chromium only (the DevTools protocol names the page\'s process)');
} else {
  // Each in a browser of its own: the program converts and reverses 1 MiB;
  // the floor page sets the same two values in a textarea.
  const ours = await LaunchBrowser();
  const page = await OpenProgram(ours, html);
  await SetText(page, text);
  await TimeInPage(page, '[data-unit="4"]');
  await SetText(page, '');
  await TimeInPage(page, '[data-unit="3"]');
  const listing = await page.$eval('[data-unit="5"]', (box) => box.value);
  const oursPeak = await PeakMemory(ours);
  await ours.close();

  const floor = await LaunchBrowser();
  const plain = await floor.newPage();
  await plain.goto('about:blank');
  await FloorInPage(plain, listing);
  await FloorInPage(plain, text);
  const floorPeak = await PeakMemory(floor);
  await floor.close();
  console.log(`peak memory, 转换 and 反转 of 1 MiB: ${oursPeak.toFixed(0)} MB, floor ${floorPeak.toFixed(0)} MB, ` +
              `ratio ${(oursPeak / floorPeak).toFixed(2)} (budget 2)`);
}
