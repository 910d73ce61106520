// Times the program in a headless browser and prints figures, beside the
// browser's own floor measured in the same run: nothing here passes or fails.
// QUORBEL_BROWSER names the browser (chromium, the default, or firefox).
//   - the page's size;
//   - from opening the page to the window shown (and painted), with the
//     steps between (the page's first script, the program's script run, the
//     program started), beside a page of one line's first script;
//   - 转换 of 1 MiB and of 10 MiB of text, from the click to the listing
//     painted, and a key typed in the Hex box after it, from the key to the
//     box painted, against the floor: a bare textarea of the Hex box's size
//     and font given the finished listing until painted, and a key in it;
//     反转 of the 1 MiB listing likewise;
//   - the peak memory of the page's process after 转换 of 10 MiB and a key,
//     against a page whose bare textarea is given the listing and a key;
//   - edits in the largest listing the page takes (转换 of the most text
//     whose listing fits a line of the Hex box): a key, Backspace, Enter
//     and Ctrl+End at its top and at its end, and a key right after an
//     edit at the other end, and Ctrl+A in the Hex box right after 转换
//     and 反转 of it, each from the key's event to the program idle
//     with the page's layout done (its work: the budget, 20 ms) and to the
//     next frame painted (which waits for the browser's frames too).
// QUORBEL_BENCH names the parts to run (open, convert, memory, edits; all
// by default), joined by commas.
// It runs as well on a page whose boxes are textareas (an older build), so
// that figures before and after a change can be set side by side.
// Usage: node bench/browser.mjs quorbel.html
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {LaunchBrowser as LaunchTestBrowser, OpenProgram, kBrowser, kChromium} from '../tests/platform/web/browser.mjs';

// A bare textarea given 10 MiB's listing takes minutes in one call.
const LaunchBrowser = () => LaunchTestBrowser({protocolTimeout: 30 * 60 * 1000});

const html = process.argv[2];
if (!html) throw new Error('usage: node bench/browser.mjs quorbel.html');
const kRuns = 9;
const kParts = new Set((process.env.QUORBEL_BENCH || 'open,convert,memory,edits').split(','));
const kBytes = 1 << 20;

const Median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const Ms = (ms) => `${ms.toFixed(1)} ms`;

// `bytes` of code page 936 text: ASCII and Chinese, in lines.
function SampleText(bytes) {
  const line = 'Quorbel lists every byte 中文的每一个字节 0123456789 abcdef\n';
  const bytesPerLine = [...line].reduce((n, ch) => n + (ch.charCodeAt(0) < 0x80 ? 1 : 2), 1);  // CR LF
  return line.repeat(Math.ceil(bytes / bytesPerLine));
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

// The time from a key pressed in the focused element `selector` to the page
// painted with the program idle again.
async function TimeKey(page, selector, key = 'x') {
  await page.focus(selector);
  // The listener is in place before the key is pressed.
  await page.evaluate(() => {
    const screen = document.getElementById('screen');  // none in the floor's page
    const dom = screen && screen.quorbelDom;
    window.keyTimed = new Promise((resolve) => {
      window.addEventListener('keydown', () => {
        const start = performance.now();
        setTimeout(async () => {
          if (dom) await dom.idle();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
        }, 0);
      }, {once: true, capture: true});
    });
  });
  await page.keyboard.press(key);
  return page.evaluate(() => window.keyTimed);
}

// In the page: a bare textarea in the place of the program's box `unit`
// (its size and font), or of 376 x 128 px without one, is given `value`
// and painted; with `key`, a key is then typed in it too.  The times of
// both, and the textarea is left as #floor.
async function FloorInPage(page, value, unit = 0, key = false) {
  const time = await page.evaluate(async (value, unit) => {
    const Painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const box = unit ? document.querySelector(`[data-unit="${unit}"]`) : null;
    const floor = document.createElement('textarea');
    floor.id = 'floor';
    floor.spellcheck = false;
    floor.style.cssText = 'position:absolute;margin:0;padding:1px 2px;border:1px solid;resize:none;' +
                          'box-sizing:border-box;font:inherit;white-space:pre-wrap;overflow-wrap:anywhere';
    if (box) {
      floor.style.left = box.style.left;
      floor.style.top = box.style.top;
      floor.style.width = box.offsetWidth + 'px';
      floor.style.height = box.offsetHeight + 'px';
      box.after(floor);
    } else {
      floor.style.width = '376px';
      floor.style.height = '128px';
      document.body.append(floor);
    }
    await Painted();
    const start = performance.now();
    floor.value = value;
    await Painted();
    return performance.now() - start;
  }, value, unit);
  const keyTime = key ? await TimeKey(page, '#floor') : 0;
  await page.$eval('#floor', (floor) => floor.remove());
  return {time, key: keyTime};
}

// The text of the program's box `unit`: through the page's hook, or the
// textarea's value on a page whose boxes are textareas.
async function BoxText(page, unit) {
  return page.evaluate((unit) => {
    const dom = document.getElementById('screen').quorbelDom;
    return dom.boxText ? dom.boxText(unit) : document.querySelector(`[data-unit="${unit}"]`).value;
  }, unit);
}

async function SetText(page, text) { await SetBoxes(page, text, null); }

// Gives the boxes these texts as a paste over everything would (null:
// leaves the box), and waits until they are painted.
async function SetBoxes(page, text, hex) {
  await page.evaluate(async (values) => {
    const dom = document.getElementById('screen').quorbelDom;
    for (const [unit, value] of [[7, values[0]], [5, values[1]]]) {
      if (value === null) continue;
      if (dom.userEdit) {
        dom.userEdit(unit, value, 'all');
        continue;
      }
      const box = document.querySelector(`[data-unit="${unit}"]`);
      box.value = value;
      box.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste'}));
    }
    await dom.idle();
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

const text = SampleText(kBytes);
console.log(`== ${kBrowser}`);
console.log(`page size: ${(statSync(html).size / 1024).toFixed(1)} KB (${statSync(html).size} bytes)`);

// Opening: a fresh browser each time, so that nothing is cached.  The marks
// are the page's own (page.html, dom.js), from the start of the navigation.
const kMarks = {page: 'quorbel-page-script', program: 'quorbel-program-script',
                started: 'quorbel-program-started', shown: 'quorbel-window-shown',
                painted: 'quorbel-window-painted'};
const steps = [];
for (let i = 0; i < (kParts.has('open') ? kRuns : 0); ++i) {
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
for (let i = 0; i < (kParts.has('open') ? kRuns : 0); ++i) {
  const browser = await LaunchBrowser();
  const page = await browser.newPage();
  await page.goto(pathToFileURL(floorPage).href);
  floor.push(await page.evaluate(() => performance.getEntriesByName('first-script')[0].startTime));
  await browser.close();
}
rmSync(floorFolder, {recursive: true});
const Step = (key) => Ms(Median(steps.map((m) => m[key])));
if (kParts.has('open')) {
console.log(`open to window shown: ${Step('shown')} (painted by ${Step('painted')}), median of ${kRuns} ` +
            '(budget 300 ms)');
console.log(`  of which: page's first script at ${Step('page')} (a page of one line: ` +
            `${Ms(Median(floor))}), program's script run by ${Step('program')}, ` +
            `program started (its WebAssembly compiled) by ${Step('started')}`);
}

const ratio = (a, b) => (Median(a) / Median(b)).toFixed(2);

// 转换 of `source` and a key in the Hex box after it, against the floor,
// `runs` times; 反转 of the listing too with `reverse`.
async function Convert(name, source, runs, budget, reverse) {
  const browser = await LaunchBrowser();
  const page = await OpenProgram(browser, html);
  const rows = {convert: [], convertFloor: [], key: [], keyFloor: [], reverse: [], reverseFloor: []};
  await SetText(page, source);
  await TimeInPage(page, '[data-unit="4"]');
  const listing = await BoxText(page, 5);
  // Every run starts from empty boxes, and the floor goes first in every
  // other run, so that neither profits from what the other left.  The
  // floor's key is typed in the first run only: at 10 MiB it takes seconds.
  for (let i = 0; i < runs; ++i) {
    const floorFirst = i % 2 === 0;
    const Floor = async () => {
      const floor = await FloorInPage(page, listing, 5, i === 0);
      rows.convertFloor.push(floor.time);
      if (i === 0) rows.keyFloor.push(floor.key);
    };
    if (floorFirst) await Floor();
    await SetBoxes(page, source, '');
    rows.convert.push(await TimeInPage(page, '[data-unit="4"]'));
    rows.key.push(await TimeKey(page, '[data-unit="5"]'));
    if (!floorFirst) await Floor();
    if (!reverse) continue;
    if (floorFirst) rows.reverseFloor.push((await FloorInPage(page, source, 7)).time);
    await SetBoxes(page, '', listing);
    rows.reverse.push(await TimeInPage(page, '[data-unit="3"]'));
    if (await BoxText(page, 7) !== source) throw new Error('反转 did not give the text back');
    if (!floorFirst) rows.reverseFloor.push((await FloorInPage(page, source, 7)).time);
  }
  console.log(`转换 of ${name}: ${Ms(Median(rows.convert))}, floor ${Ms(Median(rows.convertFloor))}, ` +
              `ratio ${ratio(rows.convert, rows.convertFloor)} (budget ${budget}), median of ${runs}`);
  console.log(`  a key in the Hex box after it: ${Ms(Median(rows.key))} (budget 50 ms), ` +
              `in the floor's textarea ${Ms(Median(rows.keyFloor))}`);
  if (reverse) {
    console.log(`反转 of its listing: ${Ms(Median(rows.reverse))}, floor ${Ms(Median(rows.reverseFloor))}, ` +
                `ratio ${ratio(rows.reverse, rows.reverseFloor)}`);
  }
  await browser.close();
}

const text10 = SampleText(10 * kBytes);
if (kParts.has('convert')) {
  await Convert('1 MiB', text, kRuns, 0.5, true);
  await Convert('10 MiB', text10, 3, 0.3, false);
}

if (!kParts.has('memory')) {
  // not asked for
} else if (!kChromium) {
  console.log('peak memory: Chromium only (the DevTools protocol names the page\'s process)');
} else {
  // Each in a browser of its own: the program converts 10 MiB and takes a
  // key in the Hex box; the floor page gives a bare textarea the same
  // listing and a key.
  const ours = await LaunchBrowser();
  const page = await OpenProgram(ours, html);
  await SetText(page, text10);
  await TimeInPage(page, '[data-unit="4"]');
  await TimeKey(page, '[data-unit="5"]');
  const listing = await BoxText(page, 5);
  const oursPeak = await PeakMemory(ours);
  await ours.close();

  const floor = await LaunchBrowser();
  const plain = await floor.newPage();
  await plain.goto('about:blank');
  await FloorInPage(plain, listing, 0, true);
  const floorPeak = await PeakMemory(floor);
  await floor.close();
  console.log(`peak memory, 转换 of 10 MiB and a key: ${oursPeak.toFixed(0)} MB, floor ${floorPeak.toFixed(0)} MB, ` +
              `ratio ${(oursPeak / floorPeak).toFixed(2)} (budget 1.3)`);
}

// The time of what `press` does in the focused box, from its key's event to
// the program idle with the page's layout done (the program's own time and
// the layout's, without the wait for a frame between them), and to the
// next frame painted.
async function TimeEdit(page, press) {
  await page.evaluate(() => {
    const dom = document.getElementById('screen').quorbelDom;
    window.editTimed = new Promise((resolve) => {
      const listener = (event) => {
        // From the key itself, not the modifier pressed before it.
        if (['Control', 'Shift', 'Alt', 'Meta'].includes(event.key)) return;
        window.removeEventListener('keydown', listener, true);
        const start = performance.now();
        // A task after the key's own (a message: a timer may wait for the
        // next frame).
        const channel = new MessageChannel();
        channel.port1.onmessage = async () => {
          await dom.idle();
          // The program's work, to its last paint, and the layout it asks
          // of the page, done now rather than in the next frame.
          const laying = performance.now();
          for (const box of dom.boxes.values()) void (box.input.scrollHeight + box.rows.offsetHeight);
          const work = Math.max(0, (dom.doneAt || laying) - start) + performance.now() - laying;
          requestAnimationFrame(() => setTimeout(() => resolve({work, painted: performance.now() - start}), 0));
        };
        channel.port2.postMessage(0);
      };
      window.addEventListener('keydown', listener, true);
    });
  });
  await press();
  return page.evaluate(() => window.editTimed);
}

async function Edits(runs) {
  const browser = await LaunchBrowser();
  const page = await OpenProgram(browser, html);
  // The most lines of the sample whose listing (3 bytes a byte) fits a line
  // of the Hex box: the page's own limit.
  const line = SampleText(1);
  const lineBytes = [...line].reduce((n, ch) => n + (ch.charCodeAt(0) < 0x80 ? 1 : 2), 1);
  const source = line.repeat(Math.floor(64 * kBytes / 3 / lineBytes));
  await SetText(page, source);
  const convert = await TimeInPage(page, '[data-unit="4"]');
  const listing = (await BoxText(page, 5)).length;
  if (listing < 60 * kBytes) throw new Error(`转换 gave a listing of ${listing} units only`);
  const Key = (key, modifier) => async () => {
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    if (modifier) await page.keyboard.up(modifier);
  };
  await page.focus('[data-unit="5"]');
  const rows = {};
  const Add = (name, time) => (rows[name] = rows[name] || []).push(time);
  for (const [place, go, other] of [['top', Key('Home', 'Control'), Key('End', 'Control')],
                                    ['end', Key('End', 'Control'), Key('Home', 'Control')]]) {
    for (let i = 0; i < runs; ++i) {
      await go();
      Add(`a key at the ${place}`, await TimeEdit(page, Key('x')));
      Add(`Backspace at the ${place}`, await TimeEdit(page, Key('Backspace')));
      Add(`Enter at the ${place}`, await TimeEdit(page, Key('Enter')));
      await Key('Backspace')();
      Add(`Ctrl+End at the ${place}`, await TimeEdit(page, Key('End', 'Control')));
      // A key at this place right after an edit at the other end.
      await other();
      await Key('x')();
      await Key('Backspace')();
      await go();
      Add(`a key at the ${place} right after an edit at the other end`, await TimeEdit(page, Key('x')));
      await Key('Backspace')();
      await page.evaluate(() => document.getElementById('screen').quorbelDom.idle());
    }
  }
  // Ctrl+A in the Hex box right after 转换 and 反转, each run on a page of
  // its own: the caret goes to the end of a line the page has not measured
  // ahead yet, far below the rows shown, which the paint must not measure
  // up to.
  for (let i = 0; i < runs; ++i) {
    const fresh = await OpenProgram(browser, html);
    await SetText(fresh, source);
    await TimeInPage(fresh, '[data-unit="4"]');
    await TimeInPage(fresh, '[data-unit="3"]');
    await fresh.focus('[data-unit="5"]');
    Add('Ctrl+A in the Hex box right after 反转', await TimeEdit(fresh, async () => {
      await fresh.keyboard.down('Control');
      await fresh.keyboard.press('KeyA');
      await fresh.keyboard.up('Control');
    }));
    await fresh.close();
  }
  console.log(`edits in the largest listing (${(listing / kBytes).toFixed(1)} MiB, 转换 in ${Ms(convert)}), ` +
              `median of ${runs}: the work (budget 20 ms); to the next frame painted`);
  for (const [name, times] of Object.entries(rows)) {
    console.log(`  ${name}: ${Ms(Median(times.map((t) => t.work)))}; ${Ms(Median(times.map((t) => t.painted)))}`);
  }
  await browser.close();
}

if (kParts.has('edits')) await Edits(5);
