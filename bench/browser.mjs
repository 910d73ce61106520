// Times the program in headless chromium and prints figures, beside the
// browser's own floor measured in the same run: nothing here passes or fails.
//   - the page's size;
//   - from opening the page to the window shown (and painted);
//   - 转换 of 1 MiB of text, from the click to the listing painted, against
//     setting the finished listing as a textarea's value and waiting for the
//     next frame; 反转 of that listing likewise;
//   - the peak memory of the page's process against a page that only sets
//     the same two values.
// Usage: node bench/browser.mjs quorbel.html
import {readFileSync, statSync} from 'node:fs';

import {Idle, LaunchBrowser, OpenProgram} from '../tests/platform/web/browser.mjs';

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
console.log(`page size: ${(statSync(html).size / 1024).toFixed(1)} KB (${statSync(html).size} bytes)`);

// Opening: a fresh browser each time, so that nothing is cached.
const shown = [], painted = [], steps = [];
for (let i = 0; i < kRuns; ++i) {
  const browser = await LaunchBrowser();
  const page = await OpenProgram(browser, html);
  const marks = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() =>
    resolve({shown: performance.getEntriesByName('quorbel-window-shown')[0].startTime,
             page: performance.getEntriesByName('quorbel-page-script')[0].startTime,
             program: performance.getEntriesByName('quorbel-program-script')[0].startTime,
             painted: performance.now()}), 0))));
  shown.push(marks.shown);
  painted.push(marks.painted);
  steps.push(marks);
  await browser.close();
}
console.log(`open to window shown: ${Ms(Median(shown))} (painted by ${Ms(Median(painted))}), median of ${kRuns}`);
console.log(`  of which: page's first script at ${Ms(Median(steps.map((m) => m.page)))}, ` +
            `program's script run by ${Ms(Median(steps.map((m) => m.program)))}`);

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

{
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
