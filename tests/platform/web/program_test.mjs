// The program in a real browser, as a user drives it: Debian's chromium or
// firefox-esr, headless, with quorbel.html opened from disk.
// Usage: node --test program_test.mjs  (QUORBEL_HTML names the page;
// QUORBEL_BROWSER the browser, chromium by default; QUORBEL_SCREENSHOT, if
// set, where to keep a picture of the window; QUORBEL_KEY_ROWS the editor's
// key rows of the browser, as tests/platform/box/key_rows_json writes them)
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {EditKey, Idle, LaunchBrowser, OpenProgram, PasteInto, PressRowKey, Unit, WaitForWindow, kChromium, kUnits} from './browser.mjs';

const kHtml = process.env.QUORBEL_HTML;
if (!kHtml) throw new Error('QUORBEL_HTML names the page to test');
const kHomePage = 'https://quorbel.example.org/';
// A test that hangs (say, on a message box that never closes) fails after
// this long instead.
const kLimit = {timeout: 120_000};

// Code page 936 bytes as the text a box shows: a line break for CR LF.
const gbk = new TextDecoder('gbk');
const Shown = (bytes) => gbk.decode(Buffer.from(bytes, 'latin1')).replaceAll('\r\n', '\n');

// The worked examples, read from the table every platform's tests share.
function WorkedExamples() {
  const header = readFileSync(new URL('../../conversion/worked_examples.h', import.meta.url), 'utf8');
  const literal = (s) => s.replace(/\\x([0-9A-Fa-f]{2})|\\([rnt"\\])/g, (_, hex, escape) =>
    hex ? String.fromCharCode(parseInt(hex, 16)) : {r: '\r', n: '\n', t: '\t', '"': '"', '\\': '\\'}[escape]);
  const rows = (table) => {
    const body = header.slice(header.indexOf(table));
    const list = body.slice(0, body.indexOf('};'));
    return [...list.matchAll(/\{"([^"]*)", "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\}/g)]
        .map((m) => [m[1], literal(m[2]), literal(m[3])]);
  };
  return {convert: rows('kConvertExamples[]'), reverse: rows('kReverseExamples[]')};
}

let browser;
const pages = [];  // every page the tests opened, for the requests they made

async function Open(hash = '', viewport = null) {
  const page = await OpenProgram(browser, kHtml, hash, viewport);
  pages.push(page);
  return page;
}

// A box's whole text, as its view holds it (the page's own hook: the box's
// textarea holds only the stretch around the caret of a long text).
const Value = (page, unit) => page.evaluate((unit) =>
  document.getElementById('screen').quorbelDom.boxText(unit), unit);

// Selects everything in the box, as the user does with Ctrl+A.
async function SelectAll(page, unit) {
  await page.focus(Unit(unit));
  await EditKey(page, 'KeyA');
}

// Selects units [from, to) of the box's text with the keys, as a user does:
// Ctrl+Home, Right to `from`, Shift+Right to `to`.
async function SelectRange(page, unit, from, to) {
  await page.focus(Unit(unit));
  await page.keyboard.down('Control');
  await page.keyboard.press('Home');
  await page.keyboard.up('Control');
  for (let i = 0; i < from; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.down('Shift');
  for (let i = from; i < to; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Shift');
}

// Types into the box as a user does, through the keyboard, a key for each
// character (one the keyboard does not have arrives as the browser's typed
// text of it); Enter for a line break.
async function TypeInto(page, unit, text) {
  await page.focus(Unit(unit));
  for (const piece of text.split(/(\n)/)) {
    if (piece === '\n') await page.keyboard.press('Enter');
    else if (piece) await page.keyboard.type(piece);
  }
  await Idle(page);
}

// A key, or Shift+ a key.
async function PressKey(page, key) {
  const shifted = key.startsWith('Shift+');
  if (shifted) await page.keyboard.down('Shift');
  await page.keyboard.press(shifted ? key.slice(6) : key);
  if (shifted) await page.keyboard.up('Shift');
}

async function Click(page, unit) {
  await page.click(Unit(unit));
  await Idle(page);
}

// The open message box: caption, text, icon, modality and button.
async function MessageBox(page) {
  await page.waitForSelector('dialog[open]');
  return page.$eval('dialog[open]', (dialog) => ({
    caption: dialog.querySelector('.quorbel-title').textContent,
    text: dialog.querySelector('.quorbel-message-text').textContent,
    icon: dialog.querySelector('.quorbel-message-icon').className.split(' ')[1],
    modal: dialog.matches(':modal'),
    buttons: [...dialog.querySelectorAll('button')].map((button) => button.textContent),
    focused: document.activeElement === dialog.querySelector('button'),
  }));
}

// Clicks where the element is on screen, whatever is over it there: what
// a user's click on a window behind a modal box does.
async function ClickWhere(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

async function Ended(page) {
  await page.waitForSelector('.quorbel-ended');
  return Number(await page.$eval('.quorbel-ended', (notice) => notice.dataset.exitCode));
}

before(async () => { browser = await LaunchBrowser(); });
after(async () => { await browser?.close(); });

describe('the codes between the program and its page', kLimit, () => {
  let page;
  before(async () => { page = await Open(); });
  after(async () => { await page.close(); });

  // The table the program gave (dom_codes.h) and the names dom.js reads by.
  const Tables = () => page.evaluate(() => {
    const dom = document.getElementById('screen').quorbelDom;
    return {given: JSON.parse(JSON.stringify(dom.codes)), read: dom.constructor.codeNames};
  });

  test('the program names exactly the codes the page reads by, each number once', async () => {
    const {given, read} = await Tables();
    assert.deepEqual(Object.keys(given).sort(), Object.keys(read).sort());
    for (const [group, names] of Object.entries(read)) {
      assert.deepEqual(Object.keys(given[group]).sort(), [...names].sort(), group);
      assert.equal(new Set(Object.values(given[group])).size, names.length, group);
    }
  });

  // A change to the program's table that dom.js misses, as the program
  // would hand it over at its start.
  const changes = [
    {name: 'a key renamed', edit: (c) => { c.key.Esc = c.key.Escape; delete c.key.Escape; },
     found: ['key.Escape: the program has no such code', 'key.Esc: the page reads no such code']},
    {name: 'an icon added', edit: (c) => { c.icon.shield = 5; },
     found: ['icon.shield: the page reads no such code']},
    {name: 'a kind dropped', edit: (c) => { delete c.kind.frame; },
     found: ['kind.frame: the program has no such code']},
    {name: 'two events on one number', edit: (c) => { c.event.close = c.event.click; },
     found: ['event: two names share a number']},
    {name: 'a group the page does not know', edit: (c) => { c.cursor = {wait: 1}; },
     found: ['cursor.wait: the page reads no such code']},
    {name: 'a group missing', edit: (c) => { delete c.unit; },
     found: ['unit.window: the program has no such code']},
  ];
  // Hands `codes` to a fresh page side as the program does; its error, or ''.
  const Start = (codes) => page.evaluate((codes) => {
    const PageSide = document.getElementById('screen').quorbelDom.constructor;
    const dom = new PageSide(document.createElement('div'));
    try {
      for (const [group, named] of Object.entries(codes)) {
        for (const [name, value] of Object.entries(named)) dom.takeCode(group, name, value);
      }
      dom.checkCodes();
      return '';
    } catch (error) {
      return error.message;
    }
  }, codes);

  test('the table as the program gives it starts', async () => {
    assert.equal(await Start((await Tables()).given), '');
  });

  for (const c of changes) {
    test(`a table that differs stops the start: ${c.name}`, async () => {
      const codes = (await Tables()).given;
      c.edit(codes);
      assert.equal(await Start(codes),
                   'The program and its page name different codes: ' + c.found.join('; '));
    });
  }
});

describe('the worked examples, as a user does them', kLimit, () => {
  const examples = WorkedExamples();
  let page;
  before(async () => { page = await Open(); });

  test('the table was read', () => {
    assert.ok(examples.convert.length >= 6 && examples.reverse.length >= 14);
  });

  for (const [name, text, listing] of examples.convert) {
    test(`转换: ${name}`, async () => {
      await SelectAll(page, kUnits.textBox);
      await page.keyboard.press('Delete');
      await TypeInto(page, kUnits.textBox, Shown(text));
      await Click(page, kUnits.convert);
      assert.equal(await Value(page, kUnits.hexBox), listing);
    });
  }

  for (const [name, listing, text] of examples.reverse) {
    test(`反转: ${name}`, async () => {
      await SelectAll(page, kUnits.hexBox);
      await page.keyboard.press('Delete');
      await TypeInto(page, kUnits.hexBox, Shown(listing));
      await Click(page, kUnits.reverse);
      assert.equal(await Value(page, kUnits.textBox), Shown(text));
    });
  }
});

describe('warnings', kLimit, () => {
  // Lines of at most 8 bytes: the listing of three bytes is 9, and a listing
  // in four lines that each fit reads as nine bytes (a piece across a line
  // break is one byte).
  const cases = [
    {name: '转换 of an empty text box', text: '', click: kUnits.convert, warning: 'Text内容不能为空'},
    {name: '反转 of an empty Hex box', hex: '', click: kUnits.reverse, warning: 'Hex内容不能为空'},
    {name: '转换 of a listing longer than a line', text: 'abc', hex: 'kept', click: kUnits.convert,
     warning: 'Hex内容过长'},
    {name: '反转 of a text longer than a line', text: 'kept', hex: '41 42 43\n44 45 46\n47 48 49\n4A 4B 4C',
     click: kUnits.reverse, warning: 'Text内容过长'},
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await Open('#max-line-bytes=8');
      if (c.text) await TypeInto(page, kUnits.textBox, c.text);
      if (c.hex) await TypeInto(page, kUnits.hexBox, c.hex);
      await page.click(Unit(c.click));
      assert.deepEqual(await MessageBox(page), {caption: '信息：', text: c.warning, icon: 'warning',
                                                modal: true, buttons: ['确定'], focused: true});
      // While it is open the window takes no clicks.
      await ClickWhere(page, Unit(kUnits.exit));
      await ClickWhere(page, Unit(kUnits.convert));
      assert.equal(await page.$$eval('dialog[open]', (open) => open.length), 1);
      assert.equal(await page.$('.quorbel-ended'), null);
      await page.click('dialog[open] button');
      await Idle(page);
      assert.equal(await page.$('dialog'), null);
      assert.equal(await page.$('.quorbel-ended'), null, 'a click on 退出 went through');
      // Both boxes kept what they had.
      assert.equal(await Value(page, kUnits.textBox), c.text ?? '');
      assert.equal(await Value(page, kUnits.hexBox), c.hex ?? '');
      await page.close();
    });
  }
});

describe('the keyboard', kLimit, () => {
  test('Tab and Shift+Tab cycle the six controls, starting in the text box', async () => {
    const page = await Open();
    const Focused = () => page.evaluate(() => Number(document.activeElement.dataset.unit));
    const cycle = [kUnits.textBox, kUnits.hexBox, kUnits.convert, kUnits.reverse, kUnits.homePage,
                   kUnits.exit];
    const forward = [await Focused()];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      forward.push(await Focused());
    }
    assert.deepEqual(forward, [...cycle, cycle[0]]);
    const backward = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      backward.push(await Focused());
    }
    assert.deepEqual(backward, [...cycle].reverse());
    await page.close();
  });

  // A key on the focused 转换 after typing into the text box.
  const buttonKeys = [
    {name: 'Enter in a box is CR LF; Space presses the focused button', text: 'a\nb', key: ' ',
     listing: '61 0D 0A 62 '},
    {name: 'Enter on a button does not press it', text: 'a', key: 'Enter', listing: ''},
  ];
  for (const c of buttonKeys) {
    test(c.name, async () => {
      const page = await Open();
      await TypeInto(page, kUnits.textBox, c.text);
      await page.focus(Unit(kUnits.convert));
      await page.keyboard.press(c.key);
      await Idle(page);
      assert.equal(await Value(page, kUnits.hexBox), c.listing);
      await page.close();
    });
  }

  test("Enter presses a message box's OK, and the window takes keys again", async () => {
    const page = await Open();
    await page.click(Unit(kUnits.convert));
    assert.equal((await MessageBox(page)).text, 'Text内容不能为空');
    await page.keyboard.press('Enter');
    await Idle(page);
    assert.equal(await page.$('dialog'), null);
    await page.focus(Unit(kUnits.textBox));
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => Number(document.activeElement.dataset.unit)), kUnits.hexBox);
    await page.close();
  });

  // With the text box empty, Tab, Tab and Space on 转换 open the warning;
  // then what the user does with it, after which the focus must still be on
  // 确定 and `close` (Enter or Space) must close it.
  const keptFocus = [
    {name: 'Tab', keys: ['Tab'], close: 'Enter'},
    {name: 'Shift+Tab', keys: ['Shift+Tab'], close: ' '},
    {name: 'Tab three times', keys: ['Tab', 'Tab', 'Tab'], close: ' '},
    {name: 'Tab and Shift+Tab', keys: ['Tab', 'Shift+Tab', 'Shift+Tab'], close: 'Enter'},
    {name: 'a click on its text', click: 'dialog[open] .quorbel-message-text', close: 'Enter'},
    {name: 'a click on the window behind it', click: Unit(kUnits.textBox), close: ' '},
  ];
  for (const c of keptFocus) {
    test(`a message box keeps the focus on its button: ${c.name}`, async () => {
      const page = await Open();
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      await page.keyboard.press(' ');
      assert.equal((await MessageBox(page)).text, 'Text内容不能为空');
      for (const key of c.keys ?? []) await PressKey(page, key);
      if (c.click) await ClickWhere(page, c.click);
      assert.equal(await page.evaluate(() => document.activeElement.textContent), '确定');
      await page.keyboard.press(c.close);
      await Idle(page);
      assert.equal(await page.$('dialog'), null, `${JSON.stringify(c.close)} did not close it`);
      assert.equal(await page.$('.quorbel-ended'), null);
      await page.close();
    });
  }

  test('Tab and Shift+Tab go round the buttons of a message box, and Space presses one',
       async () => {
    const page = await Open();
    // A box of three buttons, as the program shows one (dom.js).
    await page.evaluate(() => {
      const dom = document.getElementById('screen').quorbelDom;
      window.answer = dom.messageBox('继续？', '信息：', dom.code('icon', 'question'),
                                     [{label: '是', id: 6}, {label: '否', id: 7}, {label: '取消', id: 2}],
                                     2, true);
    });
    await page.waitForSelector('dialog[open]');
    const Focused = () => page.evaluate(() => document.activeElement.textContent);
    const seen = [await Focused()];
    for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
      await PressKey(page, key);
      seen.push(await Focused());
    }
    assert.deepEqual(seen, ['是', '否', '取消', '是', '取消', '否']);
    await page.keyboard.press(' ');
    assert.equal(await page.evaluate(() => window.answer), 7);
    await page.close();
  });

  test('Esc closes a message box, and only it', async () => {
    const page = await Open();
    await page.click(Unit(kUnits.reverse));
    assert.equal((await MessageBox(page)).text, 'Hex内容不能为空');
    await page.keyboard.press('Escape');
    await Idle(page);
    assert.equal(await page.$('dialog'), null);
    assert.equal(await page.$('.quorbel-ended'), null);
    await page.close();
  });

  test('Esc closes the window: the program ends with 0', async () => {
    const page = await Open();
    await page.focus(Unit(kUnits.hexBox));
    await page.keyboard.press('Escape');
    assert.equal(await Ended(page), 0);
    await page.close();
  });
});

describe("the user's input becomes bytes", kLimit, () => {
  // 65,535 strings through both commands take about a minute: this one may
  // take longer than the others before it counts as hung.
  test('every one- and two-byte string set into a box reads back the same, after a user edit',
       {timeout: 300_000}, async () => {
    const page = await Open();
    const failures = await page.evaluate(async () => {
      const dom = document.getElementById('screen').quorbelDom;
      const [text, hex] = [7, 5];
      const reverse = document.querySelector('[data-unit="3"]');
      const convert = document.querySelector('[data-unit="4"]');
      // The user's edit, as a paste over everything or at the end.
      const Edit = (box, value, where) => dom.userEdit(box, value, where);
      const Hex = (b) => b.toString(16).toUpperCase().padStart(2, '0') + ' ';
      const wrong = [];
      const strings = [];
      for (let a = 1; a < 256; ++a) strings.push(Hex(a));
      for (let a = 1; a < 256; ++a) for (let b = 1; b < 256; ++b) strings.push(Hex(a) + Hex(b));
      for (const listing of strings) {
        Edit(hex, listing, 'all');
        reverse.click();
        await dom.idle();
        // The user types "x" at the end: the bytes before it must stay.
        Edit(text, 'x', 'end');
        convert.click();
        await dom.idle();
        const shown = dom.boxText(hex);
        if (shown !== listing + '78 ') wrong.push(`${listing}-> ${shown}`);
        if (wrong.length > 10) break;
      }
      return wrong;
    });
    assert.deepEqual(failures, []);
    await page.close();
  });

  // Chromium only: the input method's text comes through the DevTools
  // protocol, which WebDriver BiDi has no counterpart of.
  test('Chinese typed through an input method lands as its two bytes (chromium)',
       {skip: !kChromium && 'an input method needs the DevTools protocol'}, async () => {
    const page = await Open();
    await page.focus(Unit(kUnits.textBox));
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', {text: 'zhong', selectionStart: 5, selectionEnd: 5});
    await cdp.send('Input.imeSetComposition', {text: 'zhongwen', selectionStart: 8, selectionEnd: 8});
    await cdp.send('Input.insertText', {text: '中文'});
    await Idle(page);
    await Click(page, kUnits.convert);
    assert.equal(await Value(page, kUnits.hexBox), 'D6 D0 CE C4 ');
    await page.close();
  });

  // A character outside the code page becomes "?", typed or pasted.  (A
  // character beyond the basic plane is pasted: Firefox's driver types it as
  // two keys, one for each half of its pair.)
  const outside = [
    {name: 'typed', Enter: TypeInto, text: 'a한b', shown: 'a?b', listing: '61 3F 62 '},
    {name: 'pasted', Enter: PasteInto, text: 'a한😀b', shown: 'a??b', listing: '61 3F 3F 62 '},
  ];
  for (const c of outside) {
    test(`a character outside the code page becomes "?", ${c.name}`, async () => {
      const page = await Open();
      await c.Enter(page, kUnits.textBox, c.text);
      assert.equal(await Value(page, kUnits.textBox), c.shown);
      await Click(page, kUnits.convert);
      assert.equal(await Value(page, kUnits.hexBox), c.listing);
      await page.close();
    });
  }

  test('cut, paste and undo become bytes', async () => {
    const page = await Open();
    await TypeInto(page, kUnits.textBox, '中ab');
    // Select "ab", cut it, paste it twice at the end, undo one paste.
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Shift');
    await EditKey(page, 'KeyX');
    await EditKey(page, 'KeyV');
    await EditKey(page, 'KeyV');
    await Idle(page);
    await Click(page, kUnits.convert);
    assert.equal(await Value(page, kUnits.hexBox), 'D6 D0 61 62 61 62 ');
    await page.focus(Unit(kUnits.textBox));
    await EditKey(page, 'KeyZ');
    await Idle(page);
    await Click(page, kUnits.convert);
    assert.equal(await Value(page, kUnits.hexBox), 'D6 D0 61 62 ');
    await page.close();
  });
});

// The editor's key rows of the browser (tests/platform/box/key_rows.h),
// replayed on the page through the browser's keys; those that need a line
// cut ten characters in are the box in memory's.
describe("the editor's key rows", kLimit, () => {
  const rows = process.env.QUORBEL_KEY_ROWS
    ? JSON.parse(readFileSync(process.env.QUORBEL_KEY_ROWS, 'utf8')).filter((row) => !row.wraps)
    : [];
  test('the rows are at hand', () => { assert.ok(rows.length > 20, 'QUORBEL_KEY_ROWS names the rows'); });
  let page;
  before(async () => { page = await Open(); });
  after(async () => { await page?.close(); });
  for (const row of rows) {
    test(row.name, async () => {
      await page.focus(Unit(kUnits.textBox));
      await EditKey(page, 'KeyA');
      await page.keyboard.press('Delete');
      await TypeInto(page, kUnits.textBox, row.before.replaceAll('\r\n', '\n'));
      await SelectRange(page, kUnits.textBox, row.selection[0], row.selection[1]);
      for (const key of row.keys) await PressRowKey(page, key);
      await Idle(page);
      assert.equal(await Value(page, kUnits.textBox), row.after.replaceAll('\r\n', '\n'));
      const selection = await page.$eval(`textarea${Unit(kUnits.textBox)}`, (input) =>
        input.selectionDirection === 'backward' ? [input.selectionEnd, input.selectionStart]
                                                  : [input.selectionStart, input.selectionEnd]);
      assert.deepEqual(selection, row.selectionAfter);
    });
  }
});

describe('a box refuses what the user would make longer than a line', kLimit, () => {
  // Boxes of lines of at most 8 bytes: what the user types or pastes in the
  // box `unit` after `start` (typed), and what the box then holds.  What
  // does not fit is refused whole, and the box stays as it was.
  const cases = [
    {name: 'typing stops at the eighth byte', type: '123456789', shown: '12345678'},
    {name: 'a paste longer than a line', paste: 'abcdefghijkl', shown: ''},
    {name: 'a paste of a whole line', paste: 'abcdefgh', shown: 'abcdefgh'},
    {name: 'a paste that makes the line too long', start: 'abcd', paste: 'efghi', shown: 'abcd'},
    {name: 'a paste of lines that each fit', start: 'abcd', paste: 'efgh\n12345678\nx',
     shown: 'abcdefgh\n12345678\nx'},
    {name: 'a paste of lines, one too long', paste: 'ab\n123456789\ncd', shown: ''},
    {name: 'a paste over a selection of as many bytes', start: 'abcdefgh', select: [2, 4],
     paste: 'XY', shown: 'abXYefgh'},
    {name: 'a paste over a selection of fewer bytes', start: 'abcdefgh', select: [2, 4],
     paste: 'XYZ', shown: 'abcdefgh'},
    {name: 'Chinese typed: two bytes each', type: '中文中文中', shown: '中文中文'},
    {name: 'typing on a second line', type: 'abcdefgh\nijklmnopq', shown: 'abcdefgh\nijklmnop'},
    {name: 'Enter in the middle of a full line, then typing', start: 'abcdefgh', select: [4, 4],
     type: '\n1234', shown: 'abcd\n1234efgh'},
    // Keys that join two lines are the editor's edit rows (box_rows_test.mjs).
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await Open('#max-line-bytes=8');
      if (c.start) await TypeInto(page, kUnits.textBox, c.start);
      if (c.select) {
        await SelectRange(page, kUnits.textBox, c.select[0], c.select[1]);
      }
      if (c.type) await TypeInto(page, kUnits.textBox, c.type);
      if (c.paste) await PasteInto(page, kUnits.textBox, c.paste);
      await Idle(page);
      assert.equal(await Value(page, kUnits.textBox), c.shown);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test("the Hex box's bytes are what it shows after a refused paste", async () => {
    const page = await Open('#max-line-bytes=8');
    await TypeInto(page, kUnits.hexBox, '41 42 43 ');
    await PasteInto(page, kUnits.hexBox, '44');
    assert.equal(await Value(page, kUnits.hexBox), '41 42 43');
    await Click(page, kUnits.reverse);
    assert.equal(await Value(page, kUnits.textBox), 'ABC');
    await page.close();
  });
});

describe("the box's own view", kLimit, () => {
  // A run without spaces, longer than a row: the view cuts it at the box's
  // edge, and the cut exists in the view only.
  const kRun = 'abcdefghijklmnopqrstuvwxyz'.repeat(8);
  const dom = 'document.getElementById("screen").quorbelDom';
  // The text of the rows the box shows now.
  const Rows = (page, unit) => page.$$eval(`${Unit(unit)} .quorbel-box-row`, (rows) =>
    rows.map((row) => row.textContent));
  const Press = async (page, key, modifier) => {
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    if (modifier) await page.keyboard.up(modifier);
  };
  // Clicks at (x, y) in the box's rows, from their corner.
  const ClickAt = async (page, unit, x, y, options = {}) => {
    const rect = await page.$eval(`${Unit(unit)} .quorbel-box-rows`, (rows) => {
      const r = rows.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width};
    });
    await page.mouse.click(rect.left + Math.min(x, rect.width - 1), rect.top + y, options);
    await Idle(page);
  };

  // On a line cut at the edge: what each does, and what the box then holds.
  // `first` is the first row's text, as the view cut it.
  const cutCases = [
    {name: 'End, then typing, goes after the last character of the row',
     act: async (page) => { await Press(page, 'End'); await page.keyboard.type('X'); },
     text: (first) => first + 'X' + kRun.slice(first.length)},
    {name: 'Shift+End selects the whole row; typing replaces it',
     act: async (page) => { await Press(page, 'End', 'Shift'); await page.keyboard.type('X'); },
     text: (first) => 'X' + kRun.slice(first.length)},
    {name: 'a click past the end of the row lands before its last character',
     act: async (page) => { await ClickAt(page, kUnits.textBox, 10000, 8); await page.keyboard.type('X'); },
     text: (first) => first.slice(0, -1) + 'X' + kRun.slice(first.length - 1)},
    {name: 'Down keeps the column on the next row',
     act: async (page) => {
       await Press(page, 'ArrowRight'); await Press(page, 'ArrowDown'); await page.keyboard.type('X');
     },
     text: (first) => kRun.slice(0, first.length + 1) + 'X' + kRun.slice(first.length + 1)},
    {name: 'Ctrl+Right finds the end of the word past the cut',
     act: async (page) => { await Press(page, 'ArrowRight', 'Control'); await page.keyboard.type('X'); },
     text: () => kRun + 'X'},
    {name: 'Backspace at the cut removes the last character of the row',
     act: async (page) => { await Press(page, 'End'); await Press(page, 'Backspace'); },
     text: (first) => first.slice(0, -1) + kRun.slice(first.length)},
    {name: 'a double click selects the whole word across the cut',
     // Two clicks in a row, as a user's hand makes them (Firefox's driver
     // does not send a click count).
     act: async (page) => {
       await ClickAt(page, kUnits.textBox, 20, 8);
       await ClickAt(page, kUnits.textBox, 20, 8);
       await page.keyboard.type('X');
     },
     text: () => 'X'},
  ];
  for (const c of cutCases) {
    test(`a line cut at the edge: ${c.name}`, async () => {
      const page = await Open();
      await PasteInto(page, kUnits.textBox, kRun);
      const rows = await Rows(page, kUnits.textBox);
      assert.ok(rows.length >= 2 && rows.join('') === kRun, `not cut: ${JSON.stringify(rows)}`);
      await Press(page, 'Home', 'Control');
      await c.act(page);
      await Idle(page);
      const expected = c.text(rows[0]);
      assert.equal(await Value(page, kUnits.textBox), expected);
      // The bytes hold no line break: the listing is the characters' alone.
      await Click(page, kUnits.convert);
      assert.equal(await Value(page, kUnits.hexBox),
                   [...expected].map((ch) => ch.charCodeAt(0).toString(16).toUpperCase() + ' ').join(''));
      await page.close();
    });
  }

  test('a line cut at the edge: copied, the clipboard holds no break', async () => {
    const page = await Open();
    await PasteInto(page, kUnits.textBox, kRun);
    await SelectAll(page, kUnits.textBox);
    await EditKey(page, 'KeyC');
    await page.focus(Unit(kUnits.hexBox));
    await EditKey(page, 'KeyV');
    await Idle(page);
    assert.equal(await Value(page, kUnits.hexBox), kRun);
    await page.close();
  });

  // Chromium only: the accessibility tree and the input method's text come
  // through the DevTools protocol.
  test('for a screen reader each box is a multi-line textbox named by its frame, its value the ' +
       'text without the view\'s cuts (chromium)', {skip: !kChromium && 'the DevTools protocol'}, async () => {
    const page = await Open();
    await PasteInto(page, kUnits.textBox, kRun + '\n12');
    const tree = await page.accessibility.snapshot();
    const boxes = [];
    const Walk = (node) => {
      if (node.role === 'textbox') boxes.push({name: node.name, value: node.value, multiline: node.multiline});
      for (const child of node.children || []) Walk(child);
    };
    Walk(tree);
    assert.deepEqual(boxes, [{name: 'TEXT', value: kRun + '\n12', multiline: true},
                             {name: 'Hex', value: undefined, multiline: true}]);
    // The caret is where the view has it, in the textbox's value.
    await Press(page, 'Home', 'Control');
    await Press(page, 'End');
    const caret = await page.$eval(`textarea${Unit(kUnits.textBox)}`, (input) =>
      [input.selectionStart, input.selectionEnd]);
    const first = (await Rows(page, kUnits.textBox))[0];
    assert.deepEqual(caret, [first.length, first.length]);
    await page.close();
  });

  test('a composition at a cut shows at the caret and lands once, as its bytes (chromium)',
       {skip: !kChromium && 'an input method needs the DevTools protocol'}, async () => {
    const page = await Open();
    await PasteInto(page, kUnits.textBox, kRun);
    const first = (await Rows(page, kUnits.textBox))[0];
    await Press(page, 'Home', 'Control');
    await Press(page, 'End');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', {text: 'zhong', selectionStart: 5, selectionEnd: 5});
    const composed = await page.$$eval(`${Unit(kUnits.textBox)} .quorbel-composed`,
                                       (spans) => spans.map((span) => span.textContent).join(''));
    assert.equal(composed, 'zhong');
    assert.equal(await Value(page, kUnits.textBox), kRun, 'the composition reached the text');
    await cdp.send('Input.insertText', {text: '中'});
    await cdp.detach();
    await Idle(page);
    assert.equal(await Value(page, kUnits.textBox), first + '中' + kRun.slice(first.length));
    assert.equal(await page.$(`${Unit(kUnits.textBox)} .quorbel-composed`), null);
    await page.close();
  });

  test('undo and redo step through the user\'s edits; the program\'s changes empty the history',
       async () => {
    const page = await Open();
    const steps = [];
    const Step = async (key, modifier) => {
      await Press(page, key, modifier);
      await Idle(page);
      steps.push(await Value(page, kUnits.textBox));
    };
    await TypeInto(page, kUnits.textBox, 'abc');
    await Step('Backspace');
    await Step('KeyZ', 'Control');  // the Backspace undone
    await Step('KeyZ', 'Control');  // the typing, as one step
    await Step('KeyY', 'Control');
    await Step('KeyY', 'Control');
    assert.deepEqual(steps, ['ab', 'abc', '', 'abc', 'ab']);
    // 反转 writes the text box: nothing before it can be undone.
    await TypeInto(page, kUnits.hexBox, '41 ');
    await Click(page, kUnits.reverse);
    await page.focus(Unit(kUnits.textBox));
    await Step('KeyZ', 'Control');
    assert.equal(steps.at(-1), 'A');
    await page.close();
  });

  test('a long paste shows the wait cursor while it is laid out, and a short one does not', async () => {
    const page = await Open();
    const Busy = async (text) => {
      await page.evaluate(() => {
        window.busySeen = false;
        const frame = document.querySelector('.quorbel-window');
        window.busyWatch = new MutationObserver(() => {
          if (frame.classList.contains('quorbel-busy') &&
              getComputedStyle(frame).cursor === 'wait') window.busySeen = true;
        });
        window.busyWatch.observe(frame, {attributes: true, attributeFilter: ['class']});
      });
      await PasteInto(page, kUnits.hexBox, text);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
      return page.evaluate(() => {
        window.busyWatch.disconnect();
        return {seen: window.busySeen,
                after: document.querySelector('.quorbel-window').classList.contains('quorbel-busy')};
      });
    };
    assert.deepEqual(await Busy('41 '), {seen: false, after: false});
    assert.deepEqual(await Busy('41 '.repeat(100_000)), {seen: true, after: false});
    await page.close();
  });

  test('a megabyte on one line, pasted and edited at both ends', async () => {
    const page = await Open();
    const listing = '41 '.repeat(1 << 18) + '42 ';
    await PasteInto(page, kUnits.hexBox, listing);
    assert.equal(await Value(page, kUnits.hexBox), listing);
    // Typing at the end and, after Ctrl+Home, at the start.
    await page.keyboard.type('43 ');
    await Press(page, 'Home', 'Control');
    await page.keyboard.type('44 ');
    await Idle(page);
    assert.equal(await Value(page, kUnits.hexBox), '44 ' + listing + '43 ');
    // The accessible textarea holds the stretch around the caret (8 Ki
    // units, and the edits made in it since), not the megabyte.
    const accessible = await page.$eval(`textarea${Unit(kUnits.hexBox)}`, (input) =>
      ({long: input.value.length >= 8 * 1024 && input.value.length <= 16 * 1024, start: input.value.slice(0, 6),
        caret: input.selectionStart}));
    assert.deepEqual(accessible, {long: true, start: '44 41 ', caret: 3});
    await Click(page, kUnits.reverse);
    const text = await Value(page, kUnits.textBox);
    assert.equal(text, 'D' + 'A'.repeat(1 << 18) + 'BC');
    await page.close();
  });

  // Forty short lines, more than a box shows.
  const kLines = Array.from({length: 40}, (_, i) => `line ${i}`).join('\n');
  // The rows a box shows whole, as the page lays it out.
  const WholeRows = (page, unit) => page.$eval(`${Unit(unit)} .quorbel-box-rows`, (rows) =>
    Math.floor(rows.clientHeight / parseFloat(getComputedStyle(rows).lineHeight)));
  // The page's point of the middle of character `column` on row `row` of the
  // box, or of the row's end when `column` is 'end'.
  const PointOf = (page, unit, row, column) => page.$eval(Unit(unit), (box, row, column) => {
    const line = box.querySelectorAll('.quorbel-box-row')[row];
    const frame = line.getBoundingClientRect();
    if (column === 'end') return {x: box.querySelector('.quorbel-box-rows').getBoundingClientRect().right - 2,
                                  y: frame.top + frame.height / 2};
    const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(), at = 0; node; at += node.length, node = walker.nextNode()) {
      if (column >= at + node.length) continue;
      const range = document.createRange();
      range.setStart(node, column - at);
      range.setEnd(node, column - at + 1);
      const r = range.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: frame.top + frame.height / 2};
    }
    throw new Error(`no column ${column} on row ${row}`);
  }, row, column);

  // Double and triple clicks are the editor's mouse rows (box_rows_test.mjs).

  // A drag that selects, held above or below the box with no move after
  // it: the box goes on scrolling, and the selection with it.  The wait is
  // bounded only against a hang.
  const heldDrags = [
    {name: 'below the box', from: 'top', beyond: 30, top: [10, 39],
     text: (value) => value.startsWith('X') && kLines.endsWith(value.slice(1)) &&
                      value.length - 1 < kLines.length - kLines.indexOf('line 10')},
    {name: 'above the box', from: 'bottom', beyond: -30, top: [0, 0],
     text: (value) => value.endsWith('Xline 39') && kLines.startsWith(value.slice(0, -'Xline 39'.length)) &&
                      value.length < kLines.indexOf('line 5')},
  ];
  for (const c of heldDrags) {
    test(`a drag held ${c.name} scrolls on by the timer, without moves`, async () => {
      const page = await Open();
      await PasteInto(page, kUnits.textBox, kLines);
      await Press(page, c.from === 'top' ? 'Home' : 'End', 'Control');
      await Idle(page);
      const rows = await Rows(page, kUnits.textBox);
      const row = c.from === 'top' ? 0 : rows.length - 1;
      const press = await PointOf(page, kUnits.textBox, row, 0);
      const frame = await (await page.$(Unit(kUnits.textBox))).boundingBox();
      await page.mouse.move(press.x - 2, press.y);
      await page.mouse.down();
      await page.mouse.move(press.x - 2, (c.beyond > 0 ? frame.y + frame.height : frame.y) + c.beyond);
      // Until the first row shows a line numbered within c.top.
      await page.waitForFunction((selector, least, most) => {
        const first = document.querySelector(selector);
        const line = first ? Number(first.textContent.split(' ')[1]) : -1;
        return line >= least && line <= most;
      }, {timeout: 20_000}, `${Unit(kUnits.textBox)} .quorbel-box-row`, c.top[0], c.top[1]);
      await page.mouse.up();
      await page.keyboard.type('X');
      await Idle(page);
      const value = await Value(page, kUnits.textBox);
      assert.ok(c.text(value), `the selection did not follow: ${JSON.stringify(value)}`);
      await page.close();
    });
  }

  // "abc" of "abc def" in the text box selected, pressed on, dragged and
  // let go: at the end of a box's first row, or outside both boxes; with
  // Ctrl held it is copied.
  const drops = [
    {name: 'moved within the box', to: kUnits.textBox, text: ' defabc', hex: '12'},
    {name: 'copied within the box with Ctrl', to: kUnits.textBox, ctrl: true, text: 'abc defabc', hex: '12'},
    {name: 'moved into the other box', to: kUnits.hexBox, text: ' def', hex: '12abc'},
    {name: 'copied into the other box with Ctrl', to: kUnits.hexBox, ctrl: true, text: 'abc def', hex: '12abc'},
    {name: 'let go outside both boxes, it stays', to: null, text: 'abc def', hex: '12'},
  ];
  for (const c of drops) {
    test(`selected text dragged: ${c.name}`, async () => {
      const page = await Open();
      await TypeInto(page, kUnits.hexBox, '12');
      await TypeInto(page, kUnits.textBox, 'abc def');
      await SelectRange(page, kUnits.textBox, 0, 3);
      await Idle(page);
      const press = await PointOf(page, kUnits.textBox, 0, 1);
      const drop = c.to === null
          ? await page.$eval('.quorbel-caption', (caption) => {
            const r = caption.getBoundingClientRect();
            return {x: r.left + 10, y: r.top + r.height / 2};
          })
          : await PointOf(page, c.to, 0, 'end');
      await page.mouse.move(press.x, press.y);
      await page.mouse.down();
      await page.mouse.move(drop.x, drop.y, {steps: 5});
      if (c.ctrl) await page.keyboard.down('Control');
      await page.mouse.up();
      if (c.ctrl) await page.keyboard.up('Control');
      await Idle(page);
      assert.deepEqual({text: await Value(page, kUnits.textBox), hex: await Value(page, kUnits.hexBox)},
                       {text: c.text, hex: c.hex});
      await page.close();
    });
  }

  // The clipboard's other keys on "cd" of "abcdef": the box after the key,
  // and what Ctrl+V then pastes into the Hex box.
  const clipboardKeys = [
    {name: 'Shift+Delete cuts', key: 'Delete', modifier: 'Shift', text: 'abef'},
    {name: 'Ctrl+Insert copies', key: 'Insert', modifier: 'Control', text: 'abcdef'},
  ];
  for (const c of clipboardKeys) {
    test(`${c.name}: the clipboard has the text`, async () => {
      const page = await Open();
      await TypeInto(page, kUnits.textBox, 'abcdef');
      await SelectRange(page, kUnits.textBox, 2, 4);
      await Press(page, c.key, c.modifier);
      await Idle(page);
      assert.equal(await Value(page, kUnits.textBox), c.text);
      await page.focus(Unit(kUnits.hexBox));
      await EditKey(page, 'KeyV');
      await Idle(page);
      assert.equal(await Value(page, kUnits.hexBox), 'cd');
      await page.close();
    });
  }

  // Scrolled as far as it goes, the box shows its last page full: the last
  // line on its last whole row, never the last line alone at the top.
  const toTheEnd = [
    {name: 'Page Down', act: async (page) => {
      for (let i = 0; i < 12; ++i) await Press(page, 'PageDown');
    }},
    {name: 'the wheel', act: async (page) => {
      const frame = await (await page.$(Unit(kUnits.textBox))).boundingBox();
      await page.mouse.move(frame.x + frame.width / 2, frame.y + frame.height / 2);
      for (let i = 0; i < 12; ++i) await page.mouse.wheel({deltaY: 160});
    }},
  ];
  for (const c of toTheEnd) {
    test(`${c.name} stops with the last page full`, async () => {
      const page = await Open();
      await PasteInto(page, kUnits.textBox, kLines);
      await Press(page, 'Home', 'Control');
      await c.act(page);
      await Idle(page);
      // The page draws after the program is done.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      const rows = await Rows(page, kUnits.textBox);
      const whole = await WholeRows(page, kUnits.textBox);
      assert.ok(whole > 1, `the box shows ${whole} rows`);
      assert.deepEqual(rows, kLines.split('\n').slice(-whole));
      await page.close();
    });
  }
});

describe('ending and starting again', kLimit, () => {
  test('退出 ends with 0, and the program starts again', async () => {
    const page = await Open();
    await page.click(Unit(kUnits.exit));
    assert.equal(await Ended(page), 0);
    await page.click('.quorbel-again');
    await WaitForWindow(page);
    await TypeInto(page, kUnits.textBox, 'a');
    await Click(page, kUnits.convert);
    assert.equal(await Value(page, kUnits.hexBox), '61 ');
    await page.close();
  });

  test('memory that cannot be had is the failure report, which ends with -1', async () => {
    const page = await Open('#memory-limit=12000000');
    // The box's view keeps its text in the program's memory, as a control's
    // copy of its text does on the desktop: the paste fits, its listing not.
    await PasteInto(page, kUnits.textBox, 'a'.repeat(3 << 18));
    await page.click(Unit(kUnits.convert));
    const report = await MessageBox(page);
    assert.match(report.text, /^运行时出错!\n\n错误信息：分配 \d+ 字节内存失败!\n$/);
    assert.deepEqual({...report, text: ''}, {caption: '错误', text: '', icon: 'error', modal: false,
                                             buttons: ['确定'], focused: true});
    // Events are blocked while it is open: 退出 does nothing.
    await page.click(Unit(kUnits.exit));
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await page.$('.quorbel-ended'), null);
    await page.click('dialog[open] button');
    assert.equal(await Ended(page), -1);
    await page.click('.quorbel-again');
    await WaitForWindow(page);
    assert.equal(await Value(page, kUnits.textBox), '');
    await page.close();
  });
});

describe('the window', kLimit, () => {
  test('title, frames, captions and the skin, with a picture kept', async () => {
    const page = await Open();
    assert.equal(await page.title(), 'Quorbel V1.0 - Falnor');
    const seen = await page.evaluate(() => ({
      title: document.querySelector('.quorbel-caption').textContent,
      frames: [...document.querySelectorAll('.quorbel-legend')].map((l) => l.textContent),
      boxes: [...document.querySelectorAll('textarea')].map((b) => b.getAttribute('aria-label')),
      buttons: [...document.querySelectorAll('.quorbel-button')].map((b) => b.textContent),
      border: getComputedStyle(document.querySelector('.quorbel-button')).borderTopColor,
      size: [document.querySelector('.quorbel-window').offsetWidth,
             document.querySelector('.quorbel-window').offsetHeight],
    }));
    assert.deepEqual(seen, {
      title: 'Quorbel V1.0 - Falnor',
      // In the page's order, which is the order of the tab cycle, for a
      // screen reader's reading.
      frames: ['TEXT', 'Hex'],
      boxes: ['TEXT', 'Hex'],
      buttons: ['转换', '反转', '官网', '退出'],
      border: 'rgb(123, 158, 189)',  // the skin's first scheme
      size: [400, 365],
    });
    if (process.env.QUORBEL_SCREENSHOT) {
      await TypeInto(page, kUnits.textBox, 'Quorbel 中文');
      await Click(page, kUnits.convert);
      await page.screenshot({path: process.env.QUORBEL_SCREENSHOT});
    }
    await page.close();
  });

  // Where the window and its parts are on the page, and whether anything
  // scrolls sideways.
  const Layout = (page) => page.evaluate(() => {
    const Rect = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    };
    const window = document.querySelector('.quorbel-window');
    const box = document.querySelector('[data-unit="7"]');
    const scale = window.getBoundingClientRect().width / window.offsetWidth;
    const screen = document.getElementById('screen');
    const page = document.scrollingElement;
    return {
      width: document.documentElement.clientWidth,
      height: document.documentElement.clientHeight,
      window: Rect('.quorbel-window'),
      parts: ['.quorbel-close', '[data-unit="1"]', '[data-unit="5"]', '[data-unit="7"]'].map(Rect),
      scale,
      textPx: parseFloat(getComputedStyle(box).fontSize) * scale,
      minimumPx: parseFloat(getComputedStyle(document.documentElement)
                                .getPropertyValue('--quorbel-minimum-font-size')),
      sideways: [page.scrollLeft, screen.scrollLeft,
                 Math.max(0, page.scrollWidth - page.clientWidth),
                 Math.max(0, screen.scrollWidth - screen.clientWidth)],
    };
  });
  // The window and every part of it on the page, scaled only where it must
  // be, its text no smaller than the page's minimum, nothing sideways.
  const AssertFits = (seen, name) => {
    const fits = seen.width >= 400 && seen.height >= 365;
    if (fits) assert.equal(seen.scale, 1, `${name}: scaled on a screen it fits`);
    else assert.ok(seen.scale < 1, `${name}: not scaled on a screen it does not fit`);
    for (const r of [seen.window, ...seen.parts]) {
      assert.ok(r.left >= 0 && r.right <= seen.width + 0.5, `${name}: cut at the side ${JSON.stringify(r)}`);
      if (seen.height >= 365 * 0.75) {
        assert.ok(r.top >= 0 && r.bottom <= seen.height + 0.5, `${name}: cut ${JSON.stringify(r)}`);
      }
    }
    assert.ok(seen.minimumPx >= 9, 'the page names a minimum font size');
    assert.ok(seen.textPx >= seen.minimumPx - 0.01, `${name}: text of ${seen.textPx} px`);
    assert.deepEqual(seen.sideways, [0, 0, 0, 0], `${name}: scrolls sideways`);
  };

  // Screens smaller and larger than the window; a picture of each marked.
  const screens = [
    {name: "a phone's screen", width: 375, height: 667, picture: true},
    {name: "a small phone's screen", width: 320, height: 480},
    {name: 'a phone held sideways', width: 667, height: 375},
    {name: 'a page shorter than the window', width: 800, height: 300},
    {name: "a tablet's screen", width: 768, height: 1024, picture: true},
    {name: "a laptop's screen", width: 1280, height: 800, picture: true},
  ];
  for (const c of screens) {
    test(`on ${c.name}, ${c.width}x${c.height}, the window fits and works, and nothing ` +
         'scrolls sideways', async () => {
      const page = await Open('', {width: c.width, height: c.height});
      AssertFits(await Layout(page), 'opened');
      // Used as a user would: a tap in the box, typing, 转换, Tab round
      // the controls, and the warning of an empty box.
      await page.click(Unit(kUnits.textBox));
      await page.keyboard.type('Quorbel 中文');
      await Idle(page);
      await Click(page, kUnits.convert);
      assert.equal(await Value(page, kUnits.hexBox), '51 75 6F 72 62 65 6C 20 D6 D0 CE C4 ');
      for (let i = 0; i < 6; ++i) await page.keyboard.press('Tab');
      AssertFits(await Layout(page), 'used');
      if (c.picture && process.env.QUORBEL_SCREENSHOT) {
        await page.screenshot({
          path: process.env.QUORBEL_SCREENSHOT.replace(/\.png$/, `-${c.width}x${c.height}.png`)});
      }
      await page.click(Unit(kUnits.hexBox));
      await SelectAll(page, kUnits.textBox);
      await page.keyboard.press('Delete');
      await Idle(page);
      await page.click(Unit(kUnits.convert));
      await page.waitForSelector('dialog[open]');
      const dialog = await page.$eval('dialog[open]', (d) => {
        const r = d.getBoundingClientRect();
        return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
      });
      assert.ok(dialog.left >= 0 && dialog.right <= c.width && dialog.top >= 0 &&
                dialog.bottom <= c.height, `the message box is cut: ${JSON.stringify(dialog)}`);
      await page.keyboard.press('Enter');
      await Idle(page);
      AssertFits(await Layout(page), 'after the warning');
      await page.close();
    });
  }

  test('a page made smaller and larger again scales the window down and back', async () => {
    const page = await Open();
    const sizes = [{width: 375, height: 667}, {width: 300, height: 700}, {width: 800, height: 600}];
    const scales = [];
    for (const size of sizes) {
      await page.setViewport(size);
      await page.waitForFunction((width) => document.documentElement.clientWidth === width, {},
                                 size.width);
      // The page fits its window when it next draws after the change.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      const seen = await Layout(page);
      AssertFits(seen, `${size.width}x${size.height}`);
      scales.push(Math.round(seen.scale * 1000) / 1000);
    }
    assert.deepEqual(scales, [0.938, 0.75, 1]);
    await page.close();
  });

  test('官网 opens the home page in a new tab', async () => {
    const page = await Open();
    const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
    await page.click(Unit(kUnits.homePage));
    const target = await opened;
    // Firefox's tab starts as about:blank and, with no network, ends on its
    // error page for the address.
    const HomePage = (url) => url === kHomePage ||
        (url.startsWith('about:neterror?') && new URL(url).searchParams.get('u') === kHomePage);
    if (!HomePage(target.url())) {
      await browser.waitForTarget((t) => HomePage(t.url()), {timeout: 10_000});
    }
    if (kChromium) {
      // Whether the tab can reach back is the DevTools protocol's to tell.
      const cdp = await browser.target().createCDPSession();
      const {targetInfos} = await cdp.send('Target.getTargets');
      const tab = targetInfos.find((info) => info.url === kHomePage);
      assert.equal(tab.canAccessOpener, false, 'the new tab can reach back into the program');
    }
    await (await target.page())?.close();
    await Idle(page);
    assert.equal(await page.$('.quorbel-ended'), null);
    await page.close();
  });
});

// Code that is not the page's own, brought in the ways a page's content
// policy is there to refuse: each case makes the page's own context run a
// script that sets window.quorbelForeign to the case's name.  The test's
// code reaches the page through the browser's automation, which a content
// policy does not govern; so eval, new Function and a string for setTimeout
// are asked for by a listener that a real click on a probe button runs, in
// an ordinary task of the page, as the page's own code would.
const kForeignCode = [
  ['an inline <script> added to the document', async (page) => {
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = "window.quorbelForeign = 'script'";
      document.body.append(script);
    });
  }, 'script'],
  ['an onclick attribute, clicked', (page) => ClickProbe(page, (probe) => {
    probe.setAttribute('onclick', "window.quorbelForeign = 'onclick'");
  }), 'onclick'],
  ['eval from a click handler', (page) => ClickProbe(page, (probe) => {
    probe.addEventListener('click', () => {
      try {
        eval("window.quorbelForeign = 'eval'");
      } catch (error) {
        window.quorbelRefusal = error.name;
      }
    });
  }), 'eval'],
  ['new Function from a click handler', (page) => ClickProbe(page, (probe) => {
    probe.addEventListener('click', () => {
      try {
        new Function("window.quorbelForeign = 'Function'")();
      } catch (error) {
        window.quorbelRefusal = error.name;
      }
    });
  }), 'Function'],
  ['setTimeout with a string from a click handler', (page) => ClickProbe(page, (probe) => {
    probe.addEventListener('click', () => {
      setTimeout("window.quorbelForeign = 'setTimeout'", 0);
    });
  }), 'setTimeout'],
];

// A button over the page's corner, made ready by `prepare` (run in the page
// with the button), then clicked as a user clicks.
async function ClickProbe(page, prepare) {
  await page.evaluate(() => {
    const probe = document.createElement('button');
    probe.id = 'probe';
    probe.textContent = 'probe';
    Object.assign(probe.style, {position: 'fixed', left: '0', top: '0', zIndex: '10'});
    document.body.append(probe);
  });
  await page.$eval('#probe', prepare);
  await page.click('#probe');
}

// Records the page's content policy violations from now on.
const WatchViolations = (page) => page.evaluate(() => {
  window.quorbelViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.quorbelViolations.push(event.effectiveDirective || event.violatedDirective);
  });
});

// Waits (bounded only against a hang) until the foreign code ran or the
// policy refused it, and tells which.
async function ForeignOutcome(page) {
  await page.waitForFunction(
      () => window.quorbelForeign !== undefined || window.quorbelViolations.length > 0,
      {timeout: 10_000});
  return page.evaluate(() => ({ran: window.quorbelForeign ?? null, refused: window.quorbelViolations}));
}

describe('the page runs only its own code', kLimit, () => {
  let unguarded;  // the same page without its content policy
  before(() => {
    unguarded = mkdtempSync(join(tmpdir(), 'quorbel-'));
    const html = readFileSync(kHtml, 'utf8');
    const policy = /<meta http-equiv="Content-Security-Policy"[^>]*>/;
    assert.match(html, policy);
    writeFileSync(join(unguarded, 'quorbel.html'), html.replace(policy, ''));
  });
  after(() => rmSync(unguarded, {recursive: true, force: true}));

  test("its policy's scripts are the hashes of the page's own, and WebAssembly", () => {
    const html = readFileSync(kHtml, 'utf8');
    const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)[1];
    const directives = Object.fromEntries(policy.split(/;\s*/).map((d) => {
      const [name, ...sources] = d.trim().split(/\s+/);
      return [name, sources];
    }));
    const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) =>
      `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`);
    assert.equal(scripts.length, 3);
    assert.deepEqual(directives, {
      'default-src': ["'none'"],
      'script-src': ["'wasm-unsafe-eval'", ...scripts],
      'style-src': ["'unsafe-inline'"],
      'img-src': ['data:'],
    });
  });

  for (const [name, bring, marker] of kForeignCode) {
    test(`${name} is refused`, async () => {
      const page = await Open();
      await WatchViolations(page);
      await bring(page);
      const outcome = await ForeignOutcome(page);
      assert.equal(outcome.ran, null, `${name} ran`);
      assert.ok(outcome.refused.length > 0 && outcome.refused.every((d) => d.startsWith('script-src')),
                `refused by ${outcome.refused}`);
      if (marker === 'eval' || marker === 'Function') {
        assert.equal(await page.evaluate(() => window.quorbelRefusal), 'EvalError');
      }
      // The program goes on as before.
      await TypeInto(page, kUnits.textBox, 'a');
      await Click(page, kUnits.convert);
      assert.equal(await Value(page, kUnits.hexBox), '61 ');
      // The browser's own report of each refusal is no error of the page's.
      page.errors = page.errors.filter((error) => !/Content[- ]Security[- ]Policy/i.test(error));
      await page.close();
    });

    // What shows that the case above brings code that would run.
    test(`${name} runs in the page without its policy`, async () => {
      const page = await OpenProgram(browser, join(unguarded, 'quorbel.html'));
      pages.push(page);
      await WatchViolations(page);
      await bring(page);
      assert.deepEqual(await ForeignOutcome(page), {ran: marker, refused: []});
      await page.close();
    });
  }
});

// What the page says it refused of its address's settings, a line each.
const Refusals = (page) => page.$eval('#settings-refused', (notice) =>
  notice.hidden ? [] : [...notice.querySelectorAll('p')].map((line) => line.textContent));
const kMemoryMost = 2 ** 31;
const kLineMost = 64 * 2 ** 20;
const OutOfRange = (piece, most) =>
  `地址中的设置“${piece}”无效，已用默认值：须为 1 到 ${most} 之间的整数。` +
  ` The address's setting "${piece}" is refused and its default used:` +
  ` it must be a whole number from 1 to ${most}.`;

// The longest line the text box takes, up to 9 bytes: 9 is no limit below.
async function LineTaken(page) {
  await TypeInto(page, kUnits.textBox, 'a'.repeat(9));
  return (await Value(page, kUnits.textBox)).length;
}

// Whether the memory limit stops 转换 of 768 KiB (as 12000000 does) or not.
async function MemoryLimited(page) {
  const text = 'a'.repeat(3 << 18);
  await PasteInto(page, kUnits.textBox, text);
  await page.click(Unit(kUnits.convert));
  await page.waitForFunction((unit) => document.querySelector('dialog[open]') !== null ||
      document.getElementById('screen').quorbelDom.boxText(unit) !== '', {}, kUnits.hexBox);
  if (await page.$('dialog[open]')) {
    assert.match((await MessageBox(page)).text, /^运行时出错!\n\n错误信息：分配 \d+ 字节内存失败!\n$/);
    return true;
  }
  assert.equal(await Value(page, kUnits.hexBox), '61 '.repeat(text.length));
  return false;
}

// Each: the address's settings, what the page says it refused, the longest
// line then taken (9: the default), and whether memory is limited (null:
// not probed, since a box of 8-byte lines refuses the probe's paste).
const kSettingsCases = [
  ['none', '', [], 9, false],
  ['a valid memory limit', '#memory-limit=12000000', [], 9, true],
  ['a valid longest line', '#max-line-bytes=8', [], 8, null],
  ['both valid', '#memory-limit=12000000&max-line-bytes=8', [], 8, null],
  ['an exponent', '#memory-limit=1e9', [OutOfRange('memory-limit=1e9', kMemoryMost)], 9, false],
  ['a negative number', '#max-line-bytes=-5', [OutOfRange('max-line-bytes=-5', kLineMost)], 9, false],
  ['digits then letters', '#memory-limit=12abc', [OutOfRange('memory-limit=12abc', kMemoryMost)], 9, false],
  ['an empty value', '#max-line-bytes=', [OutOfRange('max-line-bytes=', kLineMost)], 9, false],
  ['no value', '#memory-limit', [OutOfRange('memory-limit', kMemoryMost)], 9, false],
  ['a number too large for any setting', '#memory-limit=99999999999999999999',
   [OutOfRange('memory-limit=99999999999999999999', kMemoryMost)], 9, false],
  ['zero', '#max-line-bytes=0', [OutOfRange('max-line-bytes=0', kLineMost)], 9, false],
  ['one past the longest line', `#max-line-bytes=${kLineMost + 1}`,
   [OutOfRange(`max-line-bytes=${kLineMost + 1}`, kLineMost)], 9, false],
  ['the longest line at its most', `#max-line-bytes=${kLineMost}`, [], 9, false],
  ['one refused, the other taken', '#max-line-bytes=8&memory-limit=1e9',
   [OutOfRange('memory-limit=1e9', kMemoryMost)], 8, null],
  ['a setting given twice', '#max-line-bytes=8&max-line-bytes=8',
   ['地址中的设置“max-line-bytes”给了两次，已用默认值。' +
    ' The address\'s setting "max-line-bytes" is given twice; its default is used.'], 9, false],
  ['a setting the page does not know', '#max-line-byte=8',
   ['地址中的设置“max-line-byte=8”无效：没有这个设置（memory-limit、max-line-bytes）。' +
    ' The address\'s setting "max-line-byte=8" is refused: there is no such setting' +
    ' (memory-limit, max-line-bytes).'], 9, false],
];

describe("the address's settings", kLimit, () => {
  for (const [name, hash, refusals, line, limited] of kSettingsCases) {
    test(`${name}: ${hash || 'no address settings'}`, async () => {
      const page = await Open(hash);
      assert.deepEqual(await Refusals(page), refusals);
      assert.equal(await page.$('.quorbel-ended'), null);
      assert.equal(await LineTaken(page), line);
      if (limited !== null) {
        await SelectAll(page, kUnits.textBox);
        await page.keyboard.press('Delete');
        assert.equal(await MemoryLimited(page), limited);
      }
      await page.close();
    });
  }
});

test('no page made a request to any address', () => {
  assert.ok(pages.length > 10);
  // data: addresses (the page's own icon) are not requests to anywhere.
  const requests = pages.flatMap((page) => page.requests).filter((url) => !url.startsWith('data:'));
  assert.deepEqual(requests, []);
  assert.deepEqual(pages.flatMap((page) => page.errors), []);
});
