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

/** File > Compare with File: the counts, then the differences grouped by window. */
export function showComparison({ captions, comparison }) {
  const c = captions;
  return new Promise((resolve) => {
    const frame = openFrame('dialog', c.compareWithFileTitle, (box) => {
      box.classList.add('options');
      const heading = document.createElement('h2');
      heading.textContent = c.compareWithFileTitle;
      const counts = document.createElement('p');
      counts.className = 'counts';
      counts.textContent = comparison.counts;
      const content = document.createElement('div');
      content.className = 'scroll';
      for (const section of comparison.sections) {
        const title = document.createElement('h3');
        title.textContent = section.title;
        const list = document.createElement('ul');
        for (const line of section.lines) {
          const item = document.createElement('li');
          item.textContent = line;
          list.append(item);
        }
        content.append(title, list);
      }
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(button(c.close, () => { frame.close(); resolve(); }, true));
      box.append(heading, counts, content, buttons);
    });
  });
}
