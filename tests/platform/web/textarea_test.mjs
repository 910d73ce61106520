// The page's boxes beside a browser's own textarea, as a new user compares
// them: what a platform does to the hidden textarea (a caret a screen
// reader or a phone keyboard sets, an input method's composition over a
// word already there), a phone's swipe, the box's own menu, and what a
// screen reader reads of a long text.  Run by scripts/test-web beside
// program_test.mjs, with the same settings (QUORBEL_HTML, QUORBEL_BROWSER,
// QUORBEL_SCREENSHOT).
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {EditKey, Idle, LaunchBrowser, OpenProgram, PasteInto, Unit, WaitForWindow, kChromium, kUnits} from './browser.mjs';

const kHtml = process.env.QUORBEL_HTML;
if (!kHtml) throw new Error('QUORBEL_HTML names the page to test');
const kLimit = {timeout: 120_000};
const kInputMethod = !kChromium &&
    'an input method needs the DevTools protocol (Input.imeSetComposition): WebDriver BiDi has none';

let browser;
before(async () => { browser = await LaunchBrowser(); });
after(async () => { await browser?.close(); });

const Open = (hash = '', viewport = null) => OpenProgram(browser, kHtml, hash, viewport);
const dom = () => document.getElementById('screen').quorbelDom;
const Input = (unit) => `textarea${Unit(unit)}`;

// A box's whole text, as its view holds it.
const Value = (page, unit) => page.evaluate((unit) =>
  document.getElementById('screen').quorbelDom.boxText(unit), unit);

// The text the box's rows show now.
const Rows = (page, unit) => page.$$eval(`${Unit(unit)} .quorbel-box-row`, (rows) =>
  rows.map((row) => row.textContent));

async function Press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// Types `text` into the box as the user does.
async function TypeInto(page, unit, text) {
  await page.focus(Unit(unit));
  await page.keyboard.type(text);
  await Idle(page);
}

// Sets the hidden textarea's selection exactly as a platform does (a
// screen reader's caret, a phone keyboard's cursor control, Option+arrows):
// setSelectionRange, after which the browser fires its own events.
async function PlatformSelects(page, unit, start, end, direction = 'forward') {
  await page.$eval(Input(unit), (input, start, end, direction) =>
    input.setSelectionRange(start, end, direction), start, end, direction);
}

// Waits for the events the browser fires on its own time (selectionchange)
// and for the program to handle them.
async function Settled(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  await Idle(page);
}

// Clicks at (x, y) in the box's rows, from their corner.
async function ClickAt(page, unit, x, y) {
  const rect = await page.$eval(`${Unit(unit)} .quorbel-box-rows`, (rows) => {
    const r = rows.getBoundingClientRect();
    return {left: r.left, top: r.top};
  });
  await page.mouse.click(rect.left + x, rect.top + y);
  await Idle(page);
}

describe('a caret the platform sets on the textarea', kLimit, () => {
  test('typing goes where it was set: "hello world", the caret at 6, X gives "hello Xworld"', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await PlatformSelects(page, kUnits.textBox, 6, 6);
    await page.keyboard.type('X');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'hello Xworld');
    await page.close();
  });

  test('a selection it sets is the box\'s: typed text replaces it, Backspace removes it', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await PlatformSelects(page, kUnits.textBox, 0, 5, 'backward');
    await Settled(page);
    const selected = await page.$$eval(`${Unit(kUnits.textBox)} .quorbel-selected`,
                                       (spans) => spans.map((span) => span.textContent).join(''));
    assert.equal(selected, 'hello', 'the view shows the selection');
    await page.keyboard.type('J');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'J world');
    await PlatformSelects(page, kUnits.textBox, 2, 7);
    await Press(page, 'Backspace');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'J ');
    await page.close();
  });

  test('the browser\'s selection events alone move the caret the view draws', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    const before = await page.$eval(`${Unit(kUnits.textBox)} .quorbel-box-caret`, (c) => c.style.transform);
    await PlatformSelects(page, kUnits.textBox, 0, 0);
    await page.waitForFunction((selector, before) =>
      document.querySelector(selector).style.transform !== before, {timeout: 5000},
    `${Unit(kUnits.textBox)} .quorbel-box-caret`, before);
    await Idle(page);
    const caret = await page.$eval(`${Unit(kUnits.textBox)} .quorbel-box-caret`, (c) => c.style.transform);
    assert.match(caret, /^translate\(0px(, 0px)?\)$/);
    await page.close();
  });
});

describe("an input method's composition over text already there (chromium)", kLimit, () => {
  test('composing over "world" and adding "s" gives "hello worlds"', {skip: kInputMethod}, async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition',
                   {text: 'world', selectionStart: 5, selectionEnd: 5, replacementStart: 6, replacementEnd: 11});
    await cdp.send('Input.imeSetComposition', {text: 'worlds', selectionStart: 6, selectionEnd: 6});
    assert.deepEqual(await Rows(page, kUnits.textBox), ['hello worlds'], 'the composition shows in place');
    await cdp.send('Input.insertText', {text: 'worlds'});
    await cdp.detach();
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'hello worlds');
    await page.keyboard.type('!');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'hello worlds!', 'the caret after the commit');
    await page.close();
  });

  test('a suggestion picked for "wrld" gives "say world"', {skip: kInputMethod}, async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'say wrld');
    const cdp = await page.createCDPSession();
    // A phone keyboard's replacement: a composition on the word, committed
    // at once as the suggestion.
    await cdp.send('Input.imeSetComposition',
                   {text: 'world', selectionStart: 5, selectionEnd: 5, replacementStart: 4, replacementEnd: 8});
    await cdp.send('Input.insertText', {text: 'world'});
    await cdp.detach();
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'say world');
    await page.close();
  });

  test('a click while composing commits it where it was composed; the caret goes to the click',
       {skip: kInputMethod}, async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'ab cd');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', {text: 'zhong', selectionStart: 5, selectionEnd: 5});
    await ClickAt(page, kUnits.textBox, 0, 8);
    assert.equal(await Value(page, kUnits.textBox), 'ab cdzhong', 'the composition committed in place');
    await page.keyboard.type('X');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'Xab cdzhong');
    // The input method composes afresh, at the caret.
    await cdp.send('Input.imeSetComposition', {text: 'wen', selectionStart: 3, selectionEnd: 3});
    await cdp.send('Input.insertText', {text: '文'});
    await cdp.detach();
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'X文ab cdzhong');
    await page.close();
  });
});

describe("a phone's finger", kLimit, () => {
  const kPhone = {width: 375, height: 667, isMobile: true, hasTouch: true};
  const kLines = Array.from({length: 80}, (_, i) => `line ${i + 1}`).join('\n');

  test('a swipe up scrolls the box down its lines, and the page stays', async () => {
    const page = await Open('', kPhone);
    await PasteInto(page, kUnits.textBox, kLines);
    await page.focus(Unit(kUnits.textBox));
    await Press(page, 'Home', 'Control');
    await Idle(page);
    assert.equal((await Rows(page, kUnits.textBox))[0], 'line 1');
    const box = await (await page.$(`${Unit(kUnits.textBox)} .quorbel-box-rows`)).boundingBox();
    const x = box.x + box.width / 2;
    const scrolled = () => page.evaluate(() => [scrollY, document.getElementById('screen').scrollTop]);
    const pageBefore = await scrolled();
    // The finger from near the box's foot to near its top, in steps.
    await page.touchscreen.touchStart(x, box.y + box.height - 4);
    for (let step = 1; step <= 10; ++step) {
      await page.touchscreen.touchMove(x, box.y + box.height - 4 - step * (box.height - 8) / 10);
    }
    await page.touchscreen.touchEnd();
    await Idle(page);
    const rows = await Rows(page, kUnits.textBox);
    const first = Number(rows[0].replace('line ', ''));
    const shown = (await page.$eval(`${Unit(kUnits.textBox)} .quorbel-box-rows`, (r) => r.clientHeight)) / 16;
    assert.ok(first >= Math.floor(shown) - 1, `the box shows line ${first} first, of ${shown} rows`);
    assert.deepEqual(await scrolled(), pageBefore, 'the page scrolled');
    if (process.env.QUORBEL_SCREENSHOT) {
      await page.screenshot({path: process.env.QUORBEL_SCREENSHOT.replace(/\.png$/, '-phone-swipe.png')});
    }
    // And back down: the first line again.
    await page.touchscreen.touchStart(x, box.y + 4);
    for (let step = 1; step <= 10; ++step) {
      await page.touchscreen.touchMove(x, box.y + 4 + step * (box.height - 8) / 10);
    }
    await page.touchscreen.touchEnd();
    await Idle(page);
    assert.equal((await Rows(page, kUnits.textBox))[0], 'line 1');
    await page.close();
  });

  test('a tap still places the caret', async () => {
    const page = await Open('', kPhone);
    await TypeInto(page, kUnits.textBox, 'hello world');
    const box = await (await page.$(`${Unit(kUnits.textBox)} .quorbel-box-rows`)).boundingBox();
    await page.touchscreen.tap(box.x + 1, box.y + 8);
    await Idle(page);
    await page.keyboard.type('X');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'Xhello world');
    await page.close();
  });
});

// Words of Chinese text as the browser's own segmenter finds them
// (Intl.Segmenter), which its textarea's double click follows: 公园 in
// 我在公园里, not the run of letters up to the comma.
describe("the browser's words in Chinese text", kLimit, () => {
  const kText = '我在公园里散步，天气很好';
  const Selection = (page, selector) => page.$eval(selector, (input) =>
    input.selectionDirection === 'backward' ? [input.selectionEnd, input.selectionStart]
                                              : [input.selectionStart, input.selectionEnd]);

  test('a double click on 公 selects 公园, in the box as in a textarea beside it', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, kText);
    // The box: two clicks in quick succession on the left part of 公.
    const inBox = await page.$eval(Unit(kUnits.textBox), (box) => {
      const node = box.querySelector('.quorbel-box-row').firstChild;
      const range = document.createRange();
      range.setStart(node, 2);
      range.setEnd(node, 3);
      const r = range.getBoundingClientRect();
      return {x: r.left + r.width / 4, y: r.top + r.height / 2};
    });
    await page.mouse.click(inBox.x, inBox.y);
    await page.mouse.click(inBox.x, inBox.y);
    await Idle(page);
    const box = await Selection(page, Input(kUnits.textBox));
    // A browser's own textarea below the window, the same text in the same
    // font, double clicked on 公 likewise.
    const inTextarea = await page.evaluate((text) => {
      const plain = document.createElement('textarea');
      plain.id = 'plain';
      plain.value = text;
      plain.style.cssText = 'position: fixed; left: 10px; bottom: 10px; width: 400px; height: 40px; ' +
                            'padding: 0; border: 0; margin: 0; font: 16px sans-serif; line-height: 20px';
      document.body.append(plain);
      const context = document.createElement('canvas').getContext('2d');
      context.font = getComputedStyle(plain).font;
      const r = plain.getBoundingClientRect();
      return {x: r.left + context.measureText(text.slice(0, 2)).width + context.measureText(text[2]).width / 4,
              y: r.top + 10};
    }, kText);
    await page.mouse.click(inTextarea.x, inTextarea.y, {count: 2});
    const textarea = await Selection(page, '#plain');
    assert.deepEqual({box, textarea}, {box: [2, 4], textarea: [2, 4]});
    await page.close();
  });

  test("Ctrl+Right and Ctrl+Left stop at the segmenter's word starts", async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, kText);
    // The word starts after the text's start, then its end.
    const starts = await page.evaluate((text) =>
      [...new Intl.Segmenter('zh-CN', {granularity: 'word'}).segment(text)]
          .filter((segment) => segment.isWordLike && segment.index > 0).map((segment) => segment.index), kText);
    assert.ok(starts.includes(4) && !starts.includes(3), `公园 is one word: ${starts}`);
    const Caret = async () => (await Selection(page, Input(kUnits.textBox)))[1];
    await Press(page, 'Home', 'Control');
    const right = [];
    for (let i = 0; i <= starts.length; ++i) {
      await Press(page, 'ArrowRight', 'Control');
      await Idle(page);
      right.push(await Caret());
    }
    const left = [];
    for (let i = 0; i <= starts.length; ++i) {
      await Press(page, 'ArrowLeft', 'Control');
      await Idle(page);
      left.push(await Caret());
    }
    assert.deepEqual({right, left},
                     {right: [...starts, kText.length], left: [...starts].reverse().concat([0])});
    await page.close();
  });
});

// The page's own menu of a box, as its items show, in Chinese words
// whatever the browser's language (the menu speaks the browser's).
const kWords = {Undo: '撤消(U)', Redo: '重做(R)', Cut: '剪切(T)', Copy: '复制(C)', Paste: '粘贴(P)', Delete: '删除(D)',
                'Select all': '全选(A)'};
const Menu = (page) => page.$$eval('.quorbel-menu [role=menuitem]', (items) =>
  items.map((item) => [item.textContent, item.hasAttribute('aria-disabled')]))
  .then((items) => items.map(([text, grey]) => `${kWords[text] || text}${grey ? ' (grey)' : ''}`));

async function RightClickAt(page, unit, x, y) {
  const rect = await page.$eval(`${Unit(unit)} .quorbel-box-rows`, (rows) => {
    const r = rows.getBoundingClientRect();
    return {left: r.left, top: r.top};
  });
  await page.mouse.click(rect.left + x, rect.top + y, {button: 'right'});
  await Idle(page);
}

async function ChooseFromMenu(page, label) {
  const items = await page.$$('.quorbel-menu [role=menuitem]');
  for (const item of items) {
    const text = await item.evaluate((element) => element.textContent);
    if ((kWords[text] || text) === label) {
      await item.click();
      await Idle(page);
      return;
    }
  }
  throw new Error(`No menu item ${label}`);
}

describe("the box's own menu", kLimit, () => {
  before(async () => {
    // The menu's Paste reads the clipboard, which the browser lets a page
    // do when the user allows it: allowed here.
    // (The grant lasts while its session does.)
    if (kChromium) {
      const cdp = await browser.target().createCDPSession();
      await cdp.send('Browser.grantPermissions', {permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
    }
  });

  test('a right click opens the box\'s menu, greyed as its editor says, not the page\'s', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await RightClickAt(page, kUnits.textBox, 200, 8);
    assert.deepEqual(await Menu(page), ['撤消(U)', '重做(R) (grey)', '剪切(T) (grey)', '复制(C) (grey)', '粘贴(P)',
                                        '删除(D) (grey)', '全选(A)']);
    await ChooseFromMenu(page, '全选(A)');
    assert.equal(await page.$('.quorbel-menu'), null, 'the menu closed');
    await RightClickAt(page, kUnits.textBox, 20, 8);
    assert.deepEqual(await Menu(page), ['撤消(U)', '重做(R) (grey)', '剪切(T)', '复制(C)', '粘贴(P)', '删除(D)',
                                        '全选(A) (grey)']);
    await ChooseFromMenu(page, '删除(D)');
    assert.equal(await Value(page, kUnits.textBox), '');
    await RightClickAt(page, kUnits.textBox, 20, 8);
    await ChooseFromMenu(page, '撤消(U)');
    assert.equal(await Value(page, kUnits.textBox), 'hello world');
    await page.close();
  });

  test('Copy and Paste of the menu: the text lands where the right click put the caret', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Shift');
    await Idle(page);
    // Inside the selection: it stays.
    const right = await page.$eval(`${Unit(kUnits.textBox)} .quorbel-selected`, (span) => {
      const r = span.getBoundingClientRect();
      const rows = span.closest('.quorbel-box-rows').getBoundingClientRect();
      return {x: r.left - rows.left + r.width / 2, y: r.top - rows.top + r.height / 2};
    });
    await RightClickAt(page, kUnits.textBox, right.x, right.y);
    await ChooseFromMenu(page, '剪切(T)');
    assert.equal(await Value(page, kUnits.textBox), 'hello ');
    // Outside it: the caret goes there, as a textarea's right click puts it.
    await RightClickAt(page, kUnits.textBox, 0, 8);
    await ChooseFromMenu(page, '粘贴(P)');
    await page.waitForFunction((unit) => document.getElementById('screen').quorbelDom.boxText(unit) !== 'hello ',
                               {timeout: 5000}, kUnits.textBox);
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'worldhello ');
    await page.close();
  });

  test('the menu key opens it at the caret; Esc closes it, and keys go to the box again',
       {skip: !kChromium && "Firefox's driver has no menu key, and its Shift+F10 is the window's, not the page's"},
       async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'ab');
    await page.keyboard.press('ContextMenu');
    await Idle(page);
    assert.equal((await Menu(page)).length, 7);
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.quorbel-menu'), null);
    await page.keyboard.type('c');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'abc');
    await page.close();
  });

  test('Shift+Delete cuts: the text leaves the box and is pasted again', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Delete');
    await page.keyboard.up('Shift');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'hello ');
    await Press(page, 'Home');
    await EditKey(page, 'KeyV');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'worldhello ');
    await page.close();
  });
});

describe('a middle click', kLimit, () => {
  test("the browser's paste of a middle click goes where the click is, as a textarea's does", async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await page.$eval(Input(kUnits.textBox), (input) => {
      window.pastes = [];
      input.addEventListener('paste', (event) =>
        pastes.push({at: input.selectionStart, text: event.clipboardData.getData('text/plain')}), true);
    });
    const rect = await page.$eval(`${Unit(kUnits.textBox)} .quorbel-box-rows`, (rows) => {
      const r = rows.getBoundingClientRect();
      return {left: r.left, top: r.top};
    });
    await page.mouse.click(rect.left + 1, rect.top + 8, {button: 'middle'});
    await Idle(page);
    // The browser's paste (of Linux's selection: in a headless browser
    // empty, or the clipboard's) reached the box with its caret at the
    // click, and its text landed there.
    const pastes = await page.evaluate(() => pastes);
    assert.equal(pastes.length, 1);
    assert.equal(pastes[0].at, 0);
    await page.keyboard.type('X');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), pastes[0].text + 'Xhello world');
    await page.close();
  });
});

describe('a screen reader in a long text', kLimit, () => {
  // 160 000 units in lines of 64: the textarea holds a stretch of them.
  const kLine = 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.\n';
  const kText = kLine.repeat(2500);
  // What a reader reads: the textarea's value and its selection, and what
  // the box holds at its own caret.
  const Reader = (page, unit) => page.$eval(Input(unit), (input) => {
    const dom = document.getElementById('screen').quorbelDom;
    const text = dom.boxText(Number(input.dataset.unit));
    const box = dom.boxes.get(Number(input.dataset.unit));
    return {value: input.value, start: input.selectionStart, end: input.selectionEnd, text,
            caret: box.caretAt, anchor: box.anchor, from: box.from};
  });
  // The textarea's text at its caret is the box's at the box's caret.
  const AssertTruthful = (seen, name) => {
    const at = seen.value.slice(seen.start, seen.start + 200);
    assert.equal(at, seen.text.slice(seen.caret, seen.caret + at.length), `${name}: the reader's caret`);
    assert.equal(seen.value.slice(0, seen.start), seen.text.slice(seen.caret - seen.start, seen.caret),
                 `${name}: the reader's text before the caret`);
  };

  test('its caret is the box\'s, and the stretch moves on with it as it reads on line by line', async () => {
    const page = await Open();
    await page.evaluate((text) => document.getElementById('screen').quorbelDom.userEdit(7, text, 'all'), kText);
    await Idle(page);
    await page.focus(Unit(kUnits.textBox));
    await Press(page, 'Home', 'Control');
    await Idle(page);
    let seen = await Reader(page, kUnits.textBox);
    assert.ok(seen.value.length < kText.length, 'the textarea holds a stretch');
    AssertTruthful(seen, 'at the start');
    // The reader reads on: it puts the textarea's caret further on, fifty
    // lines each time, and reads them; 102 400 units is 1 600 lines.
    const lines = 1600;
    for (let i = 0; i < lines / 50; ++i) {
      await page.$eval(Input(kUnits.textBox), (input) => {
        let next = input.selectionEnd;
        for (let line = 0; line < 50; ++line) next = input.value.indexOf('\n', next) + 1;
        input.setSelectionRange(next, next);
      });
      await Settled(page);
    }
    seen = await Reader(page, kUnits.textBox);
    assert.equal(seen.caret, lines * kLine.length, 'the box\'s caret went on with the reader\'s');
    AssertTruthful(seen, 'after reading on');
    assert.ok(seen.from > 0, 'the stretch moved on');
    // A selection the reader makes there is the box's too.
    await PlatformSelects(page, kUnits.textBox, seen.start, seen.start + 5);
    await Settled(page);
    seen = await Reader(page, kUnits.textBox);
    assert.deepEqual([seen.anchor, seen.caret], [lines * kLine.length, lines * kLine.length + 5]);
    assert.equal(seen.value.slice(seen.start, seen.end), 'abcde');
    if (kChromium) {
      // And the accessibility tree's textbox holds that stretch.
      const cdp = await page.createCDPSession();
      const {nodes} = await cdp.send('Accessibility.getFullAXTree');
      await cdp.detach();
      const box = nodes.find((node) => node.role?.value === 'textbox' && node.name?.value === 'TEXT');
      assert.equal(box.value.value, seen.value);
    }
    await page.close();
  });
});

describe("the page's find over a box's whole text", kLimit, () => {
  // 200 000 units, "Needle" at 150 000 and again at 190 000: far past the
  // textarea's stretch around the caret at the start.
  const kFiller = 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.\n';
  const kAt = [150_000, 190_000];
  const kText = (() => {
    let text = kFiller.repeat(Math.ceil(200_000 / kFiller.length)).slice(0, 200_000);
    for (const at of kAt) text = text.slice(0, at) + 'Needle' + text.slice(at + 6);
    return text;
  })();
  const Marked = (page) => page.$$eval(`${Unit(kUnits.textBox)} .quorbel-selected`,
                                       (spans) => spans.map((span) => span.textContent).join(''));
  const Selection = (page) => page.evaluate(() => {
    const box = document.getElementById('screen').quorbelDom.boxes.get(7);
    return [box.anchor, box.caretAt];
  });

  test('Ctrl+F, a word and Enter: the box shows and marks each place in turn, F3 goes on, Esc back to the box',
       async () => {
    const page = await Open();
    await page.evaluate((text) => document.getElementById('screen').quorbelDom.userEdit(7, text, 'all'), kText);
    await Idle(page);
    await page.focus(Unit(kUnits.textBox));
    await Press(page, 'Home', 'Control');
    await Idle(page);
    await Press(page, 'f', 'Control');
    await page.keyboard.type('needle');
    await Press(page, 'Enter');
    await Idle(page);
    assert.deepEqual(await Selection(page), [kAt[0], kAt[0] + 6]);
    assert.equal(await Marked(page), 'Needle', 'the place is shown and marked');
    assert.equal(await page.$eval('.quorbel-find-status', (status) => status.textContent), '1/2');
    await Press(page, 'F3');
    await Idle(page);
    assert.deepEqual(await Selection(page), [kAt[1], kAt[1] + 6]);
    assert.equal(await Marked(page), 'Needle');
    assert.equal(await page.$eval('.quorbel-find-status', (status) => status.textContent), '2/2');
    await Press(page, 'F3', 'Shift');
    await Idle(page);
    assert.deepEqual(await Selection(page), [kAt[0], kAt[0] + 6]);
    // Esc: the box has the focus again, the place selected; typing replaces it.
    await Press(page, 'Escape');
    await page.keyboard.type('X');
    await Idle(page);
    const text = await Value(page, kUnits.textBox);
    assert.equal(text.slice(kAt[0] - 2, kAt[0] + 3), kText.slice(kAt[0] - 2, kAt[0]) + 'X' + kText.slice(kAt[0] + 6, kAt[0] + 8));
    await page.close();
  });

  test('a word in neither box is not found, and nothing moves', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await Press(page, 'f', 'Control');
    await page.keyboard.type('absent');
    await Press(page, 'Enter');
    await Idle(page);
    assert.match(await page.$eval('.quorbel-find-status', (status) => status.textContent), /Not found/);
    await Press(page, 'Escape');
    await page.keyboard.type('!');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'hello world!');
    await page.close();
  });
});

describe('forced colours', kLimit, () => {
  // The caret's colour and the box's behind it, in the caret's own pixels
  // as the page draws them: a picture of the caret, read back.
  const CaretColours = (page) => page.$eval(`${Unit(kUnits.textBox)} .quorbel-box-caret`, (caret) => {
    const box = caret.closest('.quorbel-box');
    return {caret: getComputedStyle(caret).backgroundColor, box: getComputedStyle(box).backgroundColor,
            forced: matchMedia('(forced-colors: active)').matches};
  });

  test('under forced colours the caret is drawn in the system\'s text colour, never the box\'s', async () => {
    // Chromium: Windows' high contrast, emulated; Firefox: its own forced
    // colours (the page's colours overridden), in a browser of its own.
    const forced = kChromium ? browser : await LaunchBrowser({extraPrefsFirefox: {'browser.display.document_color_use': 2}});
    try {
      const page = await OpenProgram(forced, kHtml);
      if (kChromium) {
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'}]});
      }
      await TypeInto(page, kUnits.textBox, 'ab');
      const seen = await CaretColours(page);
      assert.ok(seen.forced, 'forced colours are on');
      assert.notEqual(seen.caret, seen.box, 'the caret is the colour of the box behind it');
      assert.notEqual(seen.caret, 'rgba(0, 0, 0, 0)', 'the caret is transparent');
      await page.close();
    } finally {
      if (forced !== browser) await forced.close();
    }
  });
});

describe('the buttons', kLimit, () => {
  test('hovering a button draws no dotted rectangle; the focus does', async () => {
    const page = await Open();
    const Outline = (unit) => page.$eval(Unit(unit), (button) => getComputedStyle(button).outlineStyle);
    await page.focus(Unit(kUnits.textBox));
    await page.hover(Unit(kUnits.reverse));
    assert.equal(await Outline(kUnits.reverse), 'none', 'hovered');
    await page.focus(Unit(kUnits.reverse));
    assert.equal(await Outline(kUnits.reverse), 'dotted', 'focused');
    await page.close();
  });
});

describe("a Mac's keys (chromium)", kLimit, () => {
  const kMac = !kChromium && "a Mac's editing commands come through the DevTools protocol; Firefox's driver has none";
  // The page as a Mac's browser opens it: its platform says so.
  async function OpenOnMac() {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setUserAgentOverride', {
      userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko)',
      platform: 'MacIntel'});
    await page.goto(pathToFileURL(kHtml).href);
    await WaitForWindow(page);
    return page;
  }
  // A key with Cmd or Option held, and the editing command a Mac's browser
  // gives it.
  async function MacKey(page, modifier, key, command) {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key, command ? {commands: [command]} : {});
    await page.keyboard.up(modifier);
    await Idle(page);
  }

  // (Option+arrows go by words, but stop as Windows' do: where a Mac's stop,
  // at a word's end going right, is a rule of the editor's word stops.)
  test("Cmd+arrows go to the line's and the text's ends", {skip: kMac}, async () => {
    const page = await OpenOnMac();
    await TypeInto(page, kUnits.textBox, 'hello world');
    await Press(page, 'Enter');
    await page.keyboard.type('second line');
    await Idle(page);
    await MacKey(page, 'Meta', 'ArrowLeft', 'moveToBeginningOfLine');
    await page.keyboard.type('A');
    await MacKey(page, 'Meta', 'ArrowUp', 'moveToBeginningOfDocument');
    await page.keyboard.type('C');
    await MacKey(page, 'Meta', 'ArrowRight', 'moveToEndOfLine');
    await page.keyboard.type('D');
    await MacKey(page, 'Meta', 'ArrowDown', 'moveToEndOfDocument');
    await page.keyboard.type('E');
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), 'Chello worldD\nAsecond lineE');
    await page.close();
  });

  test("Cmd+Backspace deletes to the line's start (deleteSoftLineBackward)", {skip: kMac}, async () => {
    const page = await OpenOnMac();
    await TypeInto(page, kUnits.textBox, 'first');
    await Press(page, 'Enter');
    await page.keyboard.type('hello world');
    await Press(page, 'ArrowLeft');
    await Idle(page);
    await MacKey(page, 'Meta', 'Backspace', 'deleteToBeginningOfLine');
    assert.equal(await Value(page, kUnits.textBox), 'first\nd');
    await MacKey(page, 'Meta', 'Delete', 'deleteToEndOfLine');
    assert.equal(await Value(page, kUnits.textBox), 'first\n');
    await page.close();
  });
});
