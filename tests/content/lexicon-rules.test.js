import assert from 'node:assert/strict';
import { test } from 'node:test';

import { linkExamples } from '../../content/build/lexicon/examples.js';
import { readMeanings } from '../../content/build/lexicon/headwords.js';
import { ipaFromArpabet, ipaFromSource, ipaFromSynthesiser } from '../../content/build/lexicon/ipa.js';
import { formatMeaning } from '../../content/build/lexicon/senses.js';
import { parseTranslation, selectSenses } from '../../content/build/lexicon/source-meanings.js';
import { readConfusions } from '../../content/build/relations/confusions.js';
import { readPhraseList } from '../../content/build/steps/phrases.js';
import { scratchFolder } from './support/scratch.js';

test('three notations become learners’ IPA', () => {
  const cases = [
    [ipaFromSource, "'sә:kәmstәns", 'ˈsɜːkəmstəns'],
    [ipaFromSource, ".mænju'fæktʃә", 'ˌmænjʊˈfæktʃə'],
    [ipaFromSource, "'kæsl. 'kɑ:sl", 'ˈkɑːsl'],
    [ipaFromSource, "'aivәri", 'ˈaɪvəri'],
    [ipaFromSource, 'spєә', 'speə'],
    [ipaFromSource, 'gou', 'ɡəʊ'],
    [ipaFromSource, ",ʌndә'^ræd", 'ˌʌndəˈɡræd'],
    [ipaFromSource, "'riðmikəl,'riθ-", 'ˈrɪðmɪkəl'],
    [ipaFromSource, "'b?d", ''],
    [ipaFromSource, 'bæθ.bɑ:θ', ''],
    [ipaFromSource, "'mәjtәbaik", 'ˈməʊtəbaɪk'],
    [ipaFromSource, "pә'tikjjlәli", 'pəˈtɪkjʊləli'],
    [ipaFromSource, "sә'rajndiŋz", 'səˈraʊndɪŋz'],
    [ipaFromSource, "^jd'wil", 'ɡʊdˈwɪl'],
    [ipaFromSource, "'kjuәriәs", 'ˈkjʊərɪəs'],
    [ipaFromArpabet, 'AH0 B AE1 N D AH0 N', 'əˈbændən'],
    [ipaFromArpabet, 'IH0 K S P L EY1 N', 'ɪkˈspleɪn'],
    [ipaFromArpabet, 'ER0 AY1 V', 'əˈraɪv'],
    [ipaFromArpabet, 'B ER1 D', 'bɜːrd'],
    [ipaFromArpabet, 'IH2 G N AO1 R', 'ɪɡˈnɔːr'],
    [ipaFromArpabet, 'EH2 N L AY1 T AH0 N', 'enˈlaɪtən'],
    [ipaFromArpabet, 'AW2 T D AO1 R Z', 'ˌaʊtˈdɔːrz'],
    [ipaFromArpabet, 'AE2 N AH0 L IH1 T IH0 K', 'ˌænəˈlɪtɪk'],
    [ipaFromSynthesiser, 'k_ə_m_p_j_ˈuː_t_ɐ', 'kəmˈpjuːtə', 'UK'],
    [ipaFromSynthesiser, 's_ˈʌ_n_b_ɜː_n_t', 'ˈsʌnbɜːnt', 'UK'],
    [ipaFromSynthesiser, 's_ˈʌ_n_b_ɜː_n_t', 'ˈsʌnbɜːrnt', 'US'],
    [ipaFromSynthesiser, 's_t_ˈɜː_ɹ_ɪ_ŋ', 'ˈstɜːrɪŋ', 'US'],
    [ipaFromSynthesiser, 'k_ɹ_ˈɔ_s', 'krɔːs', 'US'],
  ];
  for (const [convert, written, ipa, accent] of cases) assert.equal(convert(written, accent), ipa, written);
});

test('a source meaning loses its junk and leads with the part of speech most used', () => {
  const cases = [
    ['n. 南方人, 男风\na. 南方的', { adjective: 30 }, 'adj. 南方的'],
    ['n. 混乱, 紊流\n[化] 湍流\n[网络] 乱流', {}, 'n. 混乱；紊流'],
    ['n. 狐狸, 狡猾的人\nv. 生斑', { noun: 1, verb: 0 }, 'n. 狐狸'],
    ['n. 目标\nvi. 致力, 打算, 对准\nvt. 瞄准', { noun: 9, verb: 20 }, 'v. 致力；打算；瞄准\nn. 目标'],
    ['vt. 留(须、发等), 以...打赌', {}, 'vt. 留；以…打赌'],
    ['n. 施瓦兹（姓氏）\nabbr. 平均可变成本\nsee的过去式', {}, ''],
  ];
  for (const [translation, usage, expected] of cases) {
    assert.equal(formatMeaning(selectSenses(parseTranslation(translation), usage).brief), expected);
  }
});

function link(file) {
  const word = (key, forms = [], variants = []) => ({
    key,
    exams: ['cet4'],
    variants,
    inflections: forms.map((text) => ({ text })),
  });
  const words = [
    word('make', ['made']),
    word('color', ['colors'], ['colour']),
    word('colour', [], ['color']),
  ];
  return linkExamples([file], words, [{ key: 'phr_1', normalized: "make up one's mind" }]);
}

test('an example is linked through inflections, spellings and placeholders', (t) => {
  const row = "make up one's mind|colors|she\tShe made up her mind about the colors.\t她定了颜色。";
  const { examples, unknownTargets } = link(scratchFolder(t).write('e.tsv', row));
  assert.deepEqual(examples[0].keys, ['phr_1', 'color', 'colour']);
  assert.match(unknownTargets.join(), /e\.tsv:1: she$/);
});

test('an invalid hand-written row is refused with its line', (t) => {
  const { root, write } = scratchFolder(t);
  const meanings = () => readMeanings(root);
  const phrases = (file) => readPhraseList(file, new Map());
  const cases = [
    [meanings, 'cat\tn. 猫\ndog\t狗', /:2: "狗" lacks a part of speech/],
    [meanings, 'cat\tn. 猫\nCat\tn. 猫', /:2: "Cat" already has a meaning/],
    [meanings, 'run\tvi. 跑 vt. 经营', /:1: a part of speech is given twice/],
    [phrases, 'give up\t放弃\nGive  up\t戒除', /:2: .* is already listed/],
    [phrases, 'give up\tquit', /:1: the meaning is not Chinese/],
    [link, '# note\nmake\tThe maker left.\t制作者走了。', /:2: the sentence does not use "make"/],
    [link, 'make\t做吧。\tMake it.', /:1: the sentence is not English/],
  ];
  for (const [read, text, message] of cases) assert.throws(() => read(write('rows.tsv', text)), message);
});

test('a confusable pair is given to both words, and a faulty pair is refused with its line', (t) => {
  const { root, write } = scratchFolder(t);
  const row = 'affect\tv. 影响\teffect\tn. 结果\taffect 是动词，effect 是名词\tspelling';
  write('confusions.tsv', row);
  const confusions = readConfusions(root);
  assert.deepEqual(
    ['affect', 'effect'].map((word) =>
      confusions.get(word)?.map(({ word: other, ownMeaning }) => [other, ownMeaning]),
    ),
    [[['effect', 'v. 影响']], [['affect', 'n. 结果']]],
  );
  const cases = [
    [
      `${row}\n${row.replace(/^affect\t(.*)\teffect\t/, 'effect\t$1\taffect\t')}`,
      /:2: "effect" and "affect" are paired twice/,
    ],
    [row.replace('spelling', 'looks'), /:1: the kind is one of/],
    [
      row.replace('affect 是动词，effect 是名词', 'one is a verb'),
      /:1: the meanings and the distinction are written in Chinese/,
    ],
  ];
  for (const [text, message] of cases) {
    write('confusions.tsv', text);
    assert.throws(() => readConfusions(root), message);
  }
});
