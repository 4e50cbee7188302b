// The windows a transfer and the setup open: the progress window, the
// communication port settings and the embedded message.

import { Transfer } from './bridge.js';
import { openFrame } from './prompt.js';

function button(text, onClick, isDefault = false) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  if (isDefault) b.classList.add('default');
  b.addEventListener('click', onClick);
  return b;
}

/** The progress window of a read or write, with its Cancel. */
export class ProgressWindow {
  constructor(captions) {
    this.captions = captions;
    this.frame = null;
    this.bar = null;
    this.onCancel = null;
    this.onDocumentChanged = () => {};
  }

  show(kind) {
    this.hide();
    const c = this.captions();
    const title = kind === Transfer.WriteAll ? c.writeProgress : c.readProgress;
    this.frame = openFrame('dialog', title, (box) => {
      box.classList.add('progress');
      const heading = document.createElement('h2');
      heading.textContent = title;
      const label = document.createElement('label');
      label.textContent = c.progressLabel;
      this.bar = document.createElement('progress');
      this.bar.max = 100;
      this.bar.value = 0;
      label.append(this.bar);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.cancel, () => this.onCancel && this.onCancel()));
      box.append(heading, label, buttons);
    });
  }

  set(percent) { if (this.bar) this.bar.value = percent; }
  verifying() { this.set(0); }
  documentChanged() { this.onDocumentChanged(); }

  hide() {
    if (this.frame) this.frame.close();
    this.frame = null;
    this.bar = null;
  }
}

/** Setup > Communication Port: the cable's control lines, the stop bits, the port. */
export function showPortWindow({ captions, line, chosen, onChoose, onForget }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.communicationPort, (box) => {
      const heading = document.createElement('h2');
      heading.textContent = c.communicationPort;
      const cableLabel = document.createElement('label');
      cableLabel.textContent = c.cable;
      const cable = document.createElement('select');
      [c.cableStandard, c.cableDtrOff, c.cableRtsOff, c.cableBothOff].forEach((text, i) => {
        cable.append(new Option(text, String(i), false, i === line.cable));
      });
      cableLabel.append(cable);
      const stopLabel = document.createElement('label');
      stopLabel.textContent = c.stopBits;
      const stop = document.createElement('select');
      ['1', '2'].forEach((text) => stop.append(new Option(text, text, false, Number(text) === line.stopBits)));
      stopLabel.append(stop);
      const port = document.createElement('p');
      port.className = 'port-state';
      port.textContent = chosen ? c.portChosen : c.noPortChosen;
      const portButtons = document.createElement('div');
      portButtons.className = 'buttons';
      portButtons.append(
        button(c.choosePort, async () => { port.textContent = (await onChoose()) ? c.portChosen : port.textContent; }),
        button(c.forgetPort, async () => { await onForget(); port.textContent = c.noPortChosen; }),
      );
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(
        button(c.ok, () => {
          frame.close();
          resolve({ cable: Number(cable.value), stopBits: Number(stop.value) });
        }, true),
        button(c.cancel, () => { frame.close(); resolve(null); }),
      );
      box.append(heading, cableLabel, stopLabel, port, portButtons, buttons);
    });
  });
}

/** Edit > Embedded Message: the information block the radio keeps about itself. */
export function showEmbeddedMessage({ captions, fields }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.embeddedTitle, (box) => {
      const heading = document.createElement('h2');
      heading.textContent = c.embeddedTitle;
      const list = document.createElement('dl');
      for (const [caption, value] of fields) {
        const dt = document.createElement('dt');
        dt.textContent = caption;
        const dd = document.createElement('dd');
        dd.textContent = value;
        list.append(dt, dd);
      }
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.close, () => { frame.close(); resolve(); }, true));
      box.append(heading, list, buttons);
    });
  });
}

/**
 * Edit > Local Information: the two text lines the radio shows. A line goes
 * into the document when its box is left; `store(line, text)` stores it and
 * shows what was refused.
 */
export function showLocalInformation({ captions, lines, store }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.localInformation, (box) => {
      const heading = document.createElement('h2');
      heading.textContent = c.localInformation;
      box.append(heading);
      [c.localLine1, c.localLine2].forEach((name, i) => {
        const label = document.createElement('label');
        label.textContent = name;
        const input = document.createElement('input');
        input.type = 'text';
        input.maxLength = 32;
        input.size = 34;
        input.placeholder = c.localLineLimit;
        input.value = lines[i];
        input.addEventListener('change', async () => { input.value = await store(i + 1, input.value); });
        label.append(input);
        box.append(label);
      });
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.close, () => { frame.close(); resolve(); }, true));
      box.append(buttons);
    });
  });
}

/**
 * Edit > Option Features: the radio-wide lists and check boxes, each choice
 * stored as it is made; `store(control, value)` stores it and returns
 * whether a box must show ticked again (the last mode left enabled).
 */
export function showOptionFeatures({ captions, controls, store }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.optionFeaturesTitle, (box) => {
      box.classList.add('options');
      const heading = document.createElement('h2');
      heading.textContent = c.optionFeaturesTitle;
      const content = document.createElement('div');
      content.className = 'scroll';
      for (const control of controls) {
        const label = document.createElement('label');
        const name = document.createElement('span');
        name.textContent = control.caption;
        let input;
        if (control.check) {
          input = document.createElement('input');
          input.type = 'checkbox';
          input.checked = control.shown === 1;
          input.addEventListener('change', async () => { input.checked = await store(control, input.checked ? 1 : 0); });
          label.classList.add('check');
          label.append(input, name);
        } else {
          input = document.createElement('select');
          control.entries.forEach((text, i) => input.append(new Option(text, String(i), false, i === control.shown)));
          input.addEventListener('change', () => store(control, Number(input.value)));
          label.append(name, input);
        }
        content.append(label);
      }
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.close, () => { frame.close(); resolve(); }, true));
      box.append(heading, content, buttons);
    });
  });
}

/**
 * A comparison (File > Compare with File, Program > Compare with Radio, an
 * entry of the history): the counts, then the differences grouped by window
 * as the desktop groups them, each with the item, the document's value and
 * the other's.
 */
export function showComparison({ captions, comparison }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', comparison.title, (box) => {
      box.classList.add('options', 'comparison');
      const heading = document.createElement('h2');
      heading.textContent = comparison.title;
      const counts = document.createElement('p');
      counts.className = 'counts';
      counts.textContent = comparison.counts;
      const content = document.createElement('div');
      content.className = 'scroll';
      if (comparison.sections.length) {
        const table = document.createElement('table');
        table.setAttribute('aria-label', c.differences);
        const head = document.createElement('tr');
        for (const text of [c.compareItem, c.compareDocument, comparison.otherColumn]) {
          const th = document.createElement('th');
          th.scope = 'col';
          th.textContent = text;
          head.append(th);
        }
        table.createTHead().append(head);
        for (const section of comparison.sections) {
          const body = table.createTBody();
          const title = document.createElement('tr');
          const th = document.createElement('th');
          th.scope = 'rowgroup';
          th.colSpan = 3;
          th.textContent = section.title;
          title.append(th);
          body.append(title);
          for (const cells of section.rows) {
            const tr = document.createElement('tr');
            for (const text of cells) {
              const td = document.createElement('td');
              td.textContent = text;
              tr.append(td);
            }
            body.append(tr);
          }
        }
        content.append(table);
      }
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.close, () => { frame.close(); resolve(); }, true));
      box.append(heading, counts, content, buttons);
    });
  });
}

function labelled(text, control) {
  const label = document.createElement('label');
  const name = document.createElement('span');
  name.textContent = text;
  label.append(name, control);
  return label;
}

/**
 * Set for Selection: a tick box per field (BUSY ... Scan, and the transmit
 * frequency); only the ticked fields change. `submit(switches, transmit,
 * choice, typed)` stores them and resolves false when the transmit
 * frequency typed was refused: the dialog then stays open.
 */
export function showSetForSelection({ captions, group, channels, submit }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.setSelectionTitle, (box) => {
      box.classList.add('set-selection');
      const heading = document.createElement('h2');
      heading.textContent = c.setSelectionTitle;
      const text = document.createElement('p');
      text.textContent = channels.length === 1
        ? c.setSelectionHeadingOne.replace('%1', `${group}-${channels[0]}`)
        : c.setSelectionHeading.replace('%1', String(channels.length)).replace('%2', group);
      const fields = document.createElement('div');
      fields.className = 'fields';
      const ticks = [];
      const values = [];
      let ok = null;
      const follow = () => {
        ticks.forEach((tick, i) => { values[i].disabled = !tick.checked; });
        choice.disabled = !transmit.checked;
        typed.disabled = !transmit.checked || choice.value === '0';
        ok.disabled = !transmit.checked && !ticks.some((t) => t.checked);
      };
      for (let code = 3; code <= 9; ++code) {
        const tick = document.createElement('input');
        tick.type = 'checkbox';
        tick.setAttribute('aria-label', c.fieldNames[code - 1]);
        const label = document.createElement('label');
        label.className = 'check';
        const name = document.createElement('span');
        name.textContent = c.fieldNames[code - 1];
        label.append(tick, name);
        const value = document.createElement('select');
        value.setAttribute('aria-label', c.fieldNames[code - 1]);
        const [off, on] = code === 9 ? [c.scanDel, c.scanAdd] : [c.switchOff, c.switchOn];
        value.append(new Option(off, '0'), new Option(on, '1', true, true));
        tick.addEventListener('change', follow);
        ticks.push(tick);
        values.push(value);
        fields.append(label, value, document.createElement('span'));
      }
      const transmit = document.createElement('input');
      transmit.type = 'checkbox';
      const transmitLabel = document.createElement('label');
      transmitLabel.className = 'check';
      const transmitName = document.createElement('span');
      transmitName.textContent = c.fieldNames[1];
      transmitLabel.append(transmit, transmitName);
      const choice = document.createElement('select');
      choice.setAttribute('aria-label', c.fieldNames[1]);
      c.transmitChoices.forEach((name, i) => choice.append(new Option(name, String(i))));
      const typed = document.createElement('input');
      typed.type = 'text';
      typed.inputMode = 'decimal';
      typed.value = '0.100000';
      typed.size = 10;
      typed.setAttribute('aria-label', `${c.fieldNames[1]} (MHz)`);
      transmit.addEventListener('change', follow);
      choice.addEventListener('change', follow);
      fields.append(transmitLabel, choice, typed);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      ok = button(c.ok, async () => {
        const switches = ticks.map((tick, i) => (tick.checked ? Number(values[i].value) : -1));
        if (!(await submit(switches, transmit.checked, Number(choice.value), typed.value))) {
          typed.focus();
          typed.select();
          return;
        }
        frame.close();
        resolve(true);
      }, true);
      buttons.append(ok, button(c.cancel, () => { frame.close(); resolve(false); }));
      box.append(heading, text, fields, buttons);
      follow();
    });
  });
}

/**
 * Into which group a channel list goes, the group shown proposed, with the
 * line saying what that replaces (`replaces(group)`); a ready-made list is
 * chosen first from `lists`. Resolves with { list, group }, or null.
 */
export function showImportGroup({ captions, title, fileName = null, lists = null, group, replaces }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', title, (box) => {
      const heading = document.createElement('h2');
      heading.textContent = title;
      box.append(heading);
      let list = null;
      if (lists) {
        list = document.createElement('select');
        lists.forEach((one, i) => list.append(new Option(one.description, String(i))));
        box.append(labelled(c.readyListLabel, list));
      } else {
        const file = document.createElement('output');
        file.textContent = fileName;
        box.append(labelled(c.importFileLabel, file));
      }
      const groups = document.createElement('select');
      ['A', 'B', 'C', 'D', 'E', 'F'].forEach((letter, g) => groups.append(new Option(letter, String(g), false, g === group)));
      box.append(labelled(c.importGroupLabel, groups));
      const note = document.createElement('p');
      note.className = 'note';
      note.setAttribute('aria-live', 'polite');
      const follow = () => { note.textContent = replaces(Number(groups.value), list ? Number(list.value) : 0); };
      groups.addEventListener('change', follow);
      if (list) list.addEventListener('change', follow);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(
        button(c.ok, () => {
          frame.close();
          resolve({ list: list ? Number(list.value) : 0, group: Number(groups.value) });
        }, true),
        button(c.cancel, () => { frame.close(); resolve(null); }),
      );
      box.append(note, buttons);
      follow();
    });
  });
}
