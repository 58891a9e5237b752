<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Accessibility</name>
    <message>
        <source>ロック</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>ロック解除</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>サイコロ</source>
        <translation>Dice</translation>
    </message>
    <message>
        <source>公平さのグラフ</source>
        <translation>Fairness chart</translation>
    </message>
    <message>
        <source>ロック解除</source>
        <comment>a die&apos;s state</comment>
        <translation>unlocked</translation>
    </message>
    <message>
        <source>ロック</source>
        <comment>a die&apos;s state</comment>
        <translation>locked</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>振り直し前 %1</source>
        <translation>rerolled from %1</translation>
    </message>
    <message>
        <source>振り直し</source>
        <translation>rerolled</translation>
    </message>
    <message>
        <source>爆発</source>
        <translation>exploded</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>added</translation>
    </message>
    <message>
        <source>除外</source>
        <translation>dropped</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>success</translation>
    </message>
    <message>
        <source>失敗</source>
        <translation>failure</translation>
    </message>
    <message>
        <source>クリティカル</source>
        <translation>critical success</translation>
    </message>
    <message>
        <source>ファンブル</source>
        <translation>critical failure</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>コマンドラインのオプションの説明を表示します。</source>
        <translation>Displays help on commandline options.</translation>
    </message>
    <message>
        <source>Qt のオプションも含めて説明を表示します。</source>
        <translation>Displays help including Qt specific options.</translation>
    </message>
    <message>
        <source>バージョンを表示します。</source>
        <translation>Displays version information.</translation>
    </message>
    <message>
        <source>ダイスの式を振って結果を表示します。</source>
        <translation>Rolls a dice expression and prints the result.</translation>
    </message>
    <message>
        <source>式</source>
        <translation>expression</translation>
    </message>
    <message>
        <source>--roll と: この回数振ります（既定は 1 回）。</source>
        <translation>With --roll: rolls this many times (default 1).</translation>
    </message>
    <message>
        <source>回数</source>
        <translation>count</translation>
    </message>
    <message>
        <source>--roll と: ダイスの種を決めて、同じ目が繰り返し出るようにします。</source>
        <translation>With --roll: seeds the dice, so that rolls repeat.</translation>
    </message>
    <message>
        <source>数</source>
        <translation>number</translation>
    </message>
    <message>
        <source>--roll と: 合計だけを一行に一つ表示します（スクリプト向け）。</source>
        <translation>With --roll: prints only the totals, one a line, for scripts.</translation>
    </message>
    <message>
        <source>ダイスの式のすべての合計とその確率を表示します。</source>
        <translation>Prints every total of a dice expression with its probability.</translation>
    </message>
    <message>
        <source>--odds と: 代わりに、合計がこの値以上になる確率を表示します。</source>
        <translation>With --odds: prints the chance of a total of at least this instead.</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>total</translation>
    </message>
    <message>
        <source>--odds と: 代わりに、合計がこの値以下になる確率を表示します。</source>
        <translation>With --odds: prints the chance of a total of at most this instead.</translation>
    </message>
    <message>
        <source>--odds と: これらのダイスの目を固定したときの確率です。ダイスは式に書いた順に 1 から数えます: 1=6,2=6。</source>
        <translation>With --odds: the odds given these dice&apos;s faces, counting the dice from 1 as written: 1=6,2=6.</translation>
    </message>
    <message>
        <source>ダイス</source>
        <translation>dice</translation>
    </message>
    <message>
        <source>%1 の確率は出せません: %2</source>
        <translation>no odds for %1: %2</translation>
    </message>
    <message>
        <source>出力を書けません: %1</source>
        <translation>cannot write the output: %1</translation>
    </message>
    <message>
        <source>--roll と --odds は一緒に使えません</source>
        <translation>--roll and --odds do not go together</translation>
    </message>
    <message>
        <source>--times、--seed と --totals は --roll と使います</source>
        <translation>--times, --seed and --totals go with --roll</translation>
    </message>
    <message>
        <source>--at-least、--at-most と --held は --odds と使います</source>
        <translation>--at-least, --at-most and --held go with --odds</translation>
    </message>
    <message>
        <source>%1 には合計を整数で指定します</source>
        <translation>%1 takes a whole number, a total</translation>
    </message>
    <message>
        <source>--times には 1 から 100000000 までの整数を指定します</source>
        <translation>--times takes a whole number from 1 to 100000000</translation>
    </message>
    <message>
        <source>--seed には 0 から 18446744073709551615 までの整数を指定します</source>
        <translation>--seed takes a whole number from 0 to 18446744073709551615</translation>
    </message>
    <message>
        <source>--held にはダイスとその目を 位置=目[,位置=目...] で指定します: 1=6,2=6</source>
        <translation>--held takes dice and their faces, POS=FACE[,POS=FACE...]: 1=6,2=6</translation>
    </message>
    <message>
        <source>--held でダイス %1 に目が二つ以上あります</source>
        <translation>--held gives die %1 more than one face</translation>
    </message>
    <message>
        <source>--held: %1 のダイスは 1 から %2 までで、ダイス %3 はありません</source>
        <translation>--held: %1 has dice 1 to %2, no die %3</translation>
    </message>
    <message>
        <source>--held: ダイス %1 の目は %2 から %3 までで、%4 はありません</source>
        <translation>--held: die %1 has faces %2 to %3, not %4</translation>
    </message>
    <message>
        <source>%1 が二回以上指定されています</source>
        <translation>%1 is given more than once</translation>
    </message>
    <message>
        <source>余分な引数「%1」があります（空白のある式は引用符で囲みます）</source>
        <translation>unexpected argument &apos;%1&apos; (an expression with spaces goes in quotes)</translation>
    </message>
    <message>
        <source>%1 には値が要ります</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>「%1」: Qt は %2 の値を次の引数からしか読みません</source>
        <translation>&apos;%1&apos;: Qt reads the value of %2 only from the next argument</translation>
    </message>
    <message>
        <source>「%1」: この Qt のオプションは値を取りません</source>
        <translation>&apos;%1&apos;: this option of Qt takes no value</translation>
    </message>
    <message>
        <source>使い方: %1 [オプション]</source>
        <translation>Usage: %1 [options]</translation>
    </message>
    <message>
        <source>オプション:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>ウィンドウが受け取る Qt のオプション:</source>
        <translation>Qt&apos;s options, which the windows take:</translation>
    </message>
    <message>
        <source>値</source>
        <translation>value</translation>
    </message>
    <message>
        <source>Velmora、ダイスローラー: 振るボタンかスペースを押している間ダイスが転がり、放すと止まります。</source>
        <translation>Velmora, a dice roller: hold the roll button or Space and the dice tumble; let go and they stop.</translation>
    </message>
    <message>
        <source>ディスプレイなしで振る、確率を出す:</source>
        <translation>Rolls and odds without a display:</translation>
    </message>
    <message>
        <source>velmora --roll 式 [--times N] [--seed S]</source>
        <translation>velmora --roll EXPR [--times N] [--seed S]</translation>
    </message>
    <message>
        <source>一行に一つの結果、最後は「= 合計」</source>
        <translation>one result a line: ... = TOTAL</translation>
    </message>
    <message>
        <source>velmora --roll 式 --totals</source>
        <translation>velmora --roll EXPR --totals</translation>
    </message>
    <message>
        <source>合計だけを一行に一つ</source>
        <translation>only the totals, one a line</translation>
    </message>
    <message>
        <source>velmora --odds 式</source>
        <translation>velmora --odds EXPR</translation>
    </message>
    <message>
        <source>すべての合計とその確率</source>
        <translation>every total and its probability</translation>
    </message>
    <message>
        <source>velmora --odds 式 --at-least T</source>
        <translation>velmora --odds EXPR --at-least T</translation>
    </message>
    <message>
        <source>T 以上の確率: &gt;=T&lt;TAB&gt;P</source>
        <translation>chance of T or more: &gt;=T&lt;TAB&gt;P</translation>
    </message>
    <message>
        <source>velmora --odds 式 --at-most T</source>
        <translation>velmora --odds EXPR --at-most T</translation>
    </message>
    <message>
        <source>T 以下の確率: &lt;=T&lt;TAB&gt;P</source>
        <translation>chance of T or less: &lt;=T&lt;TAB&gt;P</translation>
    </message>
    <message>
        <source>velmora --odds 式 --held 1=6,2=6</source>
        <translation>velmora --odds EXPR --held 1=6,2=6</translation>
    </message>
    <message>
        <source>ダイス 1 と 2 が 6 のときの確率</source>
        <translation>the odds with dice 1 and 2 at 6</translation>
    </message>
    <message>
        <source>終了コード:</source>
        <translation>Exit codes:</translation>
    </message>
    <message>
        <source>答えた</source>
        <translation>answered</translation>
    </message>
    <message>
        <source>不正なオプションか、書けない出力</source>
        <translation>a bad option, or an output that cannot be written</translation>
    </message>
    <message>
        <source>不正な式（理由は標準エラー出力に）</source>
        <translation>a bad expression (the reason goes to standard error)</translation>
    </message>
    <message>
        <source>確率を出せない</source>
        <translation>odds refused</translation>
    </message>
    <message>
        <source>%1 というオプションはありません</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>次のオプションはありません: %1</source>
        <translation>unknown options: %1</translation>
    </message>
    <message>
        <source>%1 は値を取りません</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>オプションの一覧は velmora --help で表示します。</source>
        <translation>Try &apos;velmora --help&apos; for the options.</translation>
    </message>
    <message>
        <source>ウィンドウを開けません: %1</source>
        <translation>cannot open the windows: %1</translation>
    </message>
</context>
<context>
    <name>Controls</name>
    <message>
        <source>Cansel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>セット</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>ソフトウェア名称</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>一列の個数(1～10)</source>
        <translation>Per row (1-10)</translation>
    </message>
    <message>
        <source>何個振る?(1～100)</source>
        <translation>How many? (1-100)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>個数</source>
        <translation>Dice</translation>
    </message>
    <message>
        <source>出目ごとのアイコン設定</source>
        <translation>Icon of each face</translation>
    </message>
    <message>
        <source>出目の範囲</source>
        <translation>Faces</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>合計値を表示する</source>
        <translation>Show the total</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>最大値（0～20）</source>
        <translation>Highest (0-20)</translation>
    </message>
    <message>
        <source>最小値（0～20）</source>
        <translation>Lowest (0-20)</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>×1</translation>
    </message>
    <message>
        <source>設定ﾌｧｲﾙ一覧</source>
        <translation>Saved settings</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>音を出す</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>ｱｲｺﾝ一覧</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>ﾀﾞﾌﾞﾙｸﾘｯｸでｱｲｺﾝ変更</source>
        <translation>Double-click to edit</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>式</source>
        <translation>Expression</translation>
    </message>
    <message>
        <source>名前変更</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>プリセット一覧</source>
        <translation>Presets</translation>
    </message>
</context>
<context>
    <name>Fairness</name>
    <message>
        <source>カイ二乗 p = %1</source>
        <translation>chi-square p = %1</translation>
    </message>
    <message>
        <source>p 値にはまだ回数が足りません</source>
        <translation>too few rolls yet for a p-value</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>出目の範囲に値がありません</source>
        <translation>No face values in range</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>正確な確率はありません (%1)</source>
        <translation>no exact odds (%1)</translation>
    </message>
    <message>
        <source>出目の %1 % より上</source>
        <translation>higher than %1 % of rolls</translation>
    </message>
    <message>
        <source>固定したダイスでは: 正確な確率はありません (%1)</source>
        <translation>with the locked dice: no exact odds (%1)</translation>
    </message>
    <message numerus="yes">
        <source>(%n 個)</source>
        <translation>
            <numerusform>(%n face)</numerusform>
            <numerusform>(%n faces)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n 回</source>
        <translation>
            <numerusform>%1: %n roll</numerusform>
            <numerusform>%1: %n rolls</numerusform>
        </translation>
    </message>
    <message>
        <source>&gt; %1 %</source>
        <translation>&gt; %1 %</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>≤ %1</source>
        <translation>≤ %1</translation>
    </message>
    <message>
        <source>≥ %1</source>
        <translation>≥ %1</translation>
    </message>
    <message>
        <source>%1–%2</source>
        <translation>%1–%2</translation>
    </message>
    <message>
        <source>%1: %2 / %3 回</source>
        <translation>%1: %2 of %3 rolls</translation>
    </message>
    <message>
        <source>%1: %2 · %3 以上: %4 · %5 以下: %6</source>
        <translation>%1: %2 · at least %3: %4 · at most %5: %6</translation>
    </message>
    <message>
        <source>固定したダイスでは: 確率を計算しています…</source>
        <translation>with the locked dice: computing the odds…</translation>
    </message>
    <message>
        <source>固定したダイスでは: 平均 %1、%2 以上: %3</source>
        <translation>with the locked dice: mean %1, at least %2: %3</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>上書きしますか？</source>
        <translation>Overwrite it?</translation>
    </message>
    <message>
        <source>セーブされませんでした。<byte value="xd"/>
ﾌｧｲﾙ名等を確認してください。</source>
        <translation>Not saved.<byte value="xd"/>
Check the file name.</translation>
    </message>
    <message>
        <source>設定ﾌｧｲﾙ読み込み時ｴﾗｰ</source>
        <translation>Error reading the settings file</translation>
    </message>
    <message>
        <source>保存ファイル名を入力してください。</source>
        <translation>Enter a name to save under.</translation>
    </message>
    <message>
        <source>セーブしました。</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>このﾌｧｲﾙを削除しますか？</source>
        <translation>Delete this file?</translation>
    </message>
    <message>
        <source>このﾌｧｲﾙは削除できませんでした。</source>
        <translation>This file could not be deleted.</translation>
    </message>
    <message>
        <source>このｱｲｺﾝのﾌｧｲﾙ名は設定ﾌｧｲﾙに書けない文字を含んでいます。<byte value="xd"/>
ﾌｧｲﾙ名を変えるか、ほかのｱｲｺﾝを選んでください。</source>
        <translation>A settings file cannot hold the name of this icon.<byte value="xd"/>
Rename the file or choose another icon.</translation>
    </message>
    <message>
        <source>セーブされませんでした。</source>
        <translation>Not saved.</translation>
    </message>
</context>
<context>
    <name>Notation</name>
    <message>
        <source>%1 の引数の数が違います（%2 個取ります）</source>
        <translation>wrong number of arguments for %1 (it takes %2)</translation>
    </message>
    <message>
        <source>%1 文字目: %2</source>
        <translation>column %1: %2</translation>
    </message>
    <message>
        <source>min と max の間に面が残りません</source>
        <translation>min and max leave no face between them</translation>
    </message>
    <message>
        <source>min や max の後に数が要ります</source>
        <translation>expected a number after min or max</translation>
    </message>
    <message>
        <source>「%1」ではなく、数、ダイスか「(」が要ります</source>
        <translation>expected a number, a die or &apos;(&apos;, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>「%1」の後に「(」が要ります</source>
        <translation>expected &apos;(&apos; after &apos;%1&apos;</translation>
    </message>
    <message>
        <source>「%1」はこのダイスの修飾ではありません</source>
        <translation>&apos;%1&apos; is not a modifier of these dice</translation>
    </message>
    <message>
        <source>「%1」はもう書かれています</source>
        <translation>&apos;%1&apos; is written twice</translation>
    </message>
    <message>
        <source>「%1」はロールグループの修飾ではありません</source>
        <translation>&apos;%1&apos; is not a modifier of a roll group</translation>
    </message>
    <message>
        <source>「%1」は記法にない文字です</source>
        <translation>&apos;%1&apos; is not part of the notation</translation>
    </message>
    <message>
        <source>「(」に対応する「)」がありません</source>
        <translation>&apos;(&apos; without its &apos;)&apos;</translation>
    </message>
    <message>
        <source>「)」に対応する「(」がありません</source>
        <translation>&apos;)&apos; without its &apos;(&apos;</translation>
    </message>
    <message>
        <source>「)」の前に数、ダイスか「(」が要ります</source>
        <translation>expected a number, a die or &apos;(&apos; before &apos;)&apos;</translation>
    </message>
    <message>
        <source>「d」の後に面の数が要ります</source>
        <translation>a die needs a number of faces after &apos;d&apos;</translation>
    </message>
    <message>
        <source>「{」に対応する「}」がありません</source>
        <translation>&apos;{&apos; without its &apos;}&apos;</translation>
    </message>
    <message>
        <source>ここには「)」が要ります</source>
        <translation>expected &apos;)&apos;</translation>
    </message>
    <message>
        <source>ここには「,」か「)」が要ります</source>
        <translation>expected &apos;,&apos; or &apos;)&apos;</translation>
    </message>
    <message>
        <source>ここには「,」か「}」が要ります</source>
        <translation>expected &apos;,&apos; or &apos;}&apos;</translation>
    </message>
    <message>
        <source>ここには演算子が要ります</source>
        <translation>expected an operator</translation>
    </message>
    <message>
        <source>クリティカルの条件に当てはまる面がありません</source>
        <translation>no face matches the critical mark&apos;s compare point</translation>
    </message>
    <message>
        <source>ダイスの面は %1 までです</source>
        <translation>a die has at most %1 faces</translation>
    </message>
    <message>
        <source>ダイスの面は 1 つ以上要ります</source>
        <translation>a die needs at least one face</translation>
    </message>
    <message>
        <source>ダイスは 1 個以上要ります</source>
        <translation>a roll needs at least one die</translation>
    </message>
    <message>
        <source>ラベルが空です</source>
        <translation>the label is empty</translation>
    </message>
    <message>
        <source>ラベルを閉じる「]」がありません</source>
        <translation>&apos;[&apos; of a label without its &apos;]&apos;</translation>
    </message>
    <message>
        <source>出目は %1 から %2 までです</source>
        <translation>a face lies within %1 and %2</translation>
    </message>
    <message>
        <source>割る数が 0 になることがあります</source>
        <translation>the divisor can be 0</translation>
    </message>
    <message>
        <source>合計が 64 ビットの範囲を超えることがあります</source>
        <translation>the total can leave the 64-bit range</translation>
    </message>
    <message>
        <source>失敗の数え方は成功の数え方の後に書きます</source>
        <translation>a failure count comes after a success count</translation>
    </message>
    <message>
        <source>式が空です</source>
        <translation>the expression is empty</translation>
    </message>
    <message>
        <source>式のダイスは %1 個までです</source>
        <translation>an expression has at most %1 dice</translation>
    </message>
    <message>
        <source>式の終わりに数、ダイスか「(」が要ります</source>
        <translation>expected a number, a die or &apos;(&apos; at the end</translation>
    </message>
    <message>
        <source>式は %1 文字までです</source>
        <translation>an expression has at most %1 characters</translation>
    </message>
    <message>
        <source>成功の数え方は他の修飾の後に書きます</source>
        <translation>a success count comes after the other modifiers</translation>
    </message>
    <message>
        <source>振り直しの条件にすべての面が当てはまります</source>
        <translation>every face matches the reroll&apos;s compare point</translation>
    </message>
    <message>
        <source>振り直しの条件に当てはまる面がありません</source>
        <translation>no face matches the reroll&apos;s compare point</translation>
    </message>
    <message>
        <source>振り直しはもう指定されています</source>
        <translation>the dice already have a reroll</translation>
    </message>
    <message>
        <source>数が 64 ビットに収まりません</source>
        <translation>the number is too large for 64 bits</translation>
    </message>
    <message>
        <source>残すか除くダイスはもう指定されています</source>
        <translation>the dice already have a keep or drop</translation>
    </message>
    <message>
        <source>残す数は正の数です</source>
        <translation>a keep count is a positive number</translation>
    </message>
    <message>
        <source>比べる記号の後に数が要ります</source>
        <translation>expected a number after the compare sign</translation>
    </message>
    <message>
        <source>爆発の条件にすべての面が当てはまります</source>
        <translation>every face matches the explosion&apos;s compare point</translation>
    </message>
    <message>
        <source>爆発の条件に当てはまる面がありません</source>
        <translation>no face matches the explosion&apos;s compare point</translation>
    </message>
    <message>
        <source>爆発はもう指定されています</source>
        <translation>the dice already explode</translation>
    </message>
    <message>
        <source>範囲には「..」が要ります</source>
        <translation>expected &apos;..&apos; in the range</translation>
    </message>
    <message>
        <source>範囲の上の端に数が要ります</source>
        <translation>expected a number for the range&apos;s high end</translation>
    </message>
    <message>
        <source>範囲の下の端が上の端より大きいです</source>
        <translation>the range&apos;s low end is above its high end</translation>
    </message>
    <message>
        <source>範囲の下の端に数が要ります</source>
        <translation>expected a number for the range&apos;s low end</translation>
    </message>
    <message>
        <source>範囲を閉じる「]」が要ります</source>
        <translation>expected &apos;]&apos; to close the range</translation>
    </message>
    <message>
        <source>繰り返しは %1 回までです</source>
        <translation>a repeat has at most %1 rolls</translation>
    </message>
    <message>
        <source>繰り返しは 1 回以上要ります</source>
        <translation>a repeat needs at least one roll</translation>
    </message>
    <message>
        <source>除く「d」の後に「h」か「l」が要ります</source>
        <translation>a drop needs &apos;h&apos; or &apos;l&apos; after &apos;d&apos;</translation>
    </message>
    <message>
        <source>面が 1 つのダイスは爆発できません</source>
        <translation>a die with one face cannot explode</translation>
    </message>
</context>
<context>
    <name>NotationHelp</name>
    <message>
        <source>1 から 100 のダイス; -1, 0, +1 のファッジダイス</source>
        <translation>a die of 1 to 100; a fudge die of -1, 0 and +1</translation>
    </message>
    <message>
        <source>N 個（省くと 1 個）の 1 から M の目のダイス: d20, 3d6</source>
        <translation>N dice (1 when left out) with faces 1 to M: d20, 3d6</translation>
    </message>
    <message>
        <source>または数だけ (=): r、!、cs、cf が取る目、省くと r と cf は一番低い目、! と cs は一番高い目: 2d6ro&lt;3, 3d6!&gt;5</source>
        <translation>or a bare number (=): the faces r, !, cs or cf takes, by default the lowest face for r and cf and the highest for ! and cs: 2d6ro&lt;3, 3d6!&gt;5</translation>
    </message>
    <message>
        <source>クリティカルの印（省くと一番高い目、一番低い目）: 1d20cs&gt;=19cf1</source>
        <translation>mark critical successes and failures (by default the highest and the lowest face): 1d20cs&gt;=19cf1</translation>
    </message>
    <message>
        <source>ダイスの修飾の後に: 足す代わりに当てはまるダイスを数えます: 6d10&gt;=8</source>
        <translation>after the dice&apos;s modifiers: count the dice that match instead: 6d10&gt;=8</translation>
    </message>
    <message>
        <source>ダイスの後に: 結果でそのダイスに名前を付けます: 2d6[fire]</source>
        <translation>after dice: names them in the result: 2d6[fire]</translation>
    </message>
    <message>
        <source>ダイスの記法（部品の間には空白を置けます）:</source>
        <translation>Dice notation (spaces may stand between the pieces):</translation>
    </message>
    <message>
        <source>ダイスを目の低い順、高い順に並べます; s は sa: 4d6s</source>
        <translation>list the dice by face, lowest or highest first; s is sa: 4d6s</translation>
    </message>
    <message>
        <source>ロールグループ: メンバーをその合計で残す、除く、数える: {4d6+2d8, 3d20}kh1, {3d6, 3d6}&gt;=10</source>
        <translation>a roll group: keep, drop or count its members by their totals: {4d6+2d8, 3d20}kh1, {3d6, 3d6}&gt;=10</translation>
    </message>
    <message>
        <source>任意の整数の範囲のダイス: 2d[0..20], 1d[-5..5]</source>
        <translation>dice of any whole range: 2d[0..20], 1d[-5..5]</translation>
    </message>
    <message>
        <source>商そのものを切り下げ、切り上げ、四捨五入（0 から遠い方へ）: floor(a/b), ceil(a/b), round(a/b)</source>
        <translation>the exact quotient rounded down, up, or to the nearest (half away from zero): floor(a/b), ceil(a/b), round(a/b)</translation>
    </message>
    <message>
        <source>式の後に: 結果でその振りに名前を付けます: 1d20+5 # attack</source>
        <translation>after the expression: names the roll: 1d20+5 # attack</translation>
    </message>
    <message>
        <source>成功の数え方の後に: 当てはまるダイスごとに 1 引きます: 6d10&gt;=8f1</source>
        <translation>after a success count: take one off for each die that matches: 6d10&gt;=8f1</translation>
    </message>
    <message>
        <source>振り直しと爆発の前のダイスは %1 個まで、出目は %2 から %3 まで、式は %4 文字までです。</source>
        <translation>At most %1 dice before rerolls and explosions, faces within %2 and %3, and %4 characters.</translation>
    </message>
    <message>
        <source>整数、単項のマイナスとプラス; / は負の無限大の方へ丸めます</source>
        <translation>whole numbers, unary minus and plus; / rounds toward minus infinity</translation>
    </message>
    <message>
        <source>爆発: ダイスを足す、同じダイスに足す、1 少なく数えるダイスを足す; 1 個につき %1 回まで</source>
        <translation>explode: add a die, add to the same die, or add a die counting one less; at most %1 times a die</translation>
    </message>
    <message>
        <source>目が当てはまる間（%1 回まで）、または一度だけ振り直します: 1d6r1</source>
        <translation>reroll while the face matches (at most %1 times), or once: 1d6r1</translation>
    </message>
    <message>
        <source>目を N 以上、N 以下として数えます: 4d6min2, 1d20max18</source>
        <translation>count each face as at least N, at most N: 4d6min2, 1d20max18</translation>
    </message>
    <message>
        <source>絶対値、小さい方、大きい方: abs(x), min(a, b), max(a, b)</source>
        <translation>the absolute value, the lesser, the greater: abs(x), min(a, b), max(a, b)</translation>
    </message>
    <message>
        <source>繰り返し: N 回それぞれに振ります（%1 回まで）: 6x4d6kh3</source>
        <translation>repeat: N rolls, each a result of its own (at most %1): 6x4d6kh3</translation>
    </message>
    <message>
        <source>高いか低い N 個を残すか除きます（N を省くと 1）; k は kh: 4d6kh3, 2d20kl1</source>
        <translation>keep or drop the N highest or lowest (N = 1 when left out); k is kh: 4d6kh3, 2d20kl1</translation>
    </message>
</context>
<context>
    <name>Odds</name>
    <message>
        <source>%2 面のうち %1 面で爆発するダイスを残す・捨てることはできません</source>
        <translation>keep or drop over dice that explode on %1 of their %2 faces</translation>
    </message>
    <message>
        <source>合計が %1 通りになり、%2 通りを超えます</source>
        <translation>%1 totals, more than %2</translation>
    </message>
    <message>
        <source>計算が止められました</source>
        <translation>the computation was stopped</translation>
    </message>
    <message>
        <source>計算に %1 MB 要り、%2 MB を超えます</source>
        <translation>computing them would take %1 MB, more than %2 MB</translation>
    </message>
    <message>
        <source>計算に時間がかかりすぎます</source>
        <translation>computing them would take too long</translation>
    </message>
    <message>
        <source>貫通するダイスを残す・捨てることはできません</source>
        <translation>keep or drop over penetrating dice</translation>
    </message>
    <message>
        <source>ロールグループのメンバーが %1 個あり、残す・捨てるには %2 個までです</source>
        <translation>keep or drop over a roll group of %1 members, more than %2</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>有利</source>
        <translation>Advantage</translation>
    </message>
    <message>
        <source>不利</source>
        <translation>Disadvantage</translation>
    </message>
    <message>
        <source>能力値</source>
        <translation>Ability score</translation>
    </message>
    <message>
        <source>ファッジ</source>
        <translation>Fudge</translation>
    </message>
    <message>
        <source>パーセンタイル</source>
        <translation>Percentile</translation>
    </message>
</context>
<context>
    <name>Problems</name>
    <message>
        <source>通常のファイルではありません。</source>
        <translation>Not a regular file.</translation>
    </message>
    <message>
        <source>上書きするファイルが読み取り専用です。</source>
        <translation>The file to be replaced is read-only.</translation>
    </message>
    <message>
        <source>保存のロックを別のプロセスが使用中です。</source>
        <translation>Another process holds the save lock.</translation>
    </message>
    <message>
        <source>上書きを取り消しました。</source>
        <translation>The overwrite was cancelled.</translation>
    </message>
    <message>
        <source>名前にファイル名に使えない文字があります。</source>
        <translation>The name has a character that a file name cannot have.</translation>
    </message>
    <message>
        <source>名前に Shift_JIS で書けない文字があります。</source>
        <translation>The name has a character that Shift_JIS cannot hold.</translation>
    </message>
    <message>
        <source>アイコン名に設定ファイルに書けない文字があります。</source>
        <translation>An icon name has a character that a settings file cannot hold.</translation>
    </message>
    <message>
        <source>アイコン名が長すぎて、行が 1 MiB を超えます。</source>
        <translation>An icon name is so long that its line would pass 1 MiB.</translation>
    </message>
    <message>
        <source>書く内容が読み込めない形になります。</source>
        <translation>What would be written could not be read back.</translation>
    </message>
    <message>
        <source>30 行に足りません。</source>
        <translation>The file has fewer than 30 lines.</translation>
    </message>
    <message>
        <source>1 MiB を超える行があります。</source>
        <translation>A line is longer than 1 MiB.</translation>
    </message>
    <message>
        <source>値の行に「=」が 2 つ以上あります。</source>
        <translation>A value line has two or more &quot;=&quot;.</translation>
    </message>
    <message>
        <source>予期しないエラーです。</source>
        <translation>An unexpected error.</translation>
    </message>
    <message>
        <source>プリセットのファイルが 16 MiB を超えています。</source>
        <translation>The presets file is larger than 16 MiB.</translation>
    </message>
    <message>
        <source>名前がありません。</source>
        <translation>The name is empty.</translation>
    </message>
    <message>
        <source>名前に制御文字があります。</source>
        <translation>The name has a control character.</translation>
    </message>
    <message>
        <source>名前が 100 文字を超えています。</source>
        <translation>The name is longer than 100 characters.</translation>
    </message>
    <message>
        <source>その名前のプリセットがもうあります。</source>
        <translation>A preset of that name exists already.</translation>
    </message>
    <message>
        <source>そのプリセットはもうありません。</source>
        <translation>That preset is no longer there.</translation>
    </message>
    <message>
        <source>不明なエラーです。</source>
        <translation>An unknown error.</translation>
    </message>
</context>
<context>
    <name>Titles</name>
    <message>
        <source>ｱｲｺﾝの選択</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>バージョン ： 20070521版</source>
        <translation>Version: 20070521</translation>
    </message>
</context>
<context>
    <name>velmora::ui::HistoryModel</name>
    <message>
        <source>%1: 確率を計算しています…</source>
        <translation>%1: computing the odds…</translation>
    </message>
</context>
<context>
    <name>velmora::ui::NotationBar</name>
    <message>
        <source>ダイスの式</source>
        <translation>Notation</translation>
    </message>
    <message>
        <source>プリセットとして保存…</source>
        <translation>Save as preset…</translation>
    </message>
</context>
<context>
    <name>velmora::ui::PresetsMenu</name>
    <message numerus="yes">
        <source>ほか %n 件は「プリセットの管理…」に</source>
        <translation>
            <numerusform>%n more in “Manage presets…”</numerusform>
            <numerusform>%n more in “Manage presets…”</numerusform>
        </translation>
    </message>
    <message>
        <source>プリセットの管理…</source>
        <translation>Manage presets…</translation>
    </message>
    <message>
        <source>presets.txt を読めません。%1</source>
        <translation>presets.txt cannot be read. %1</translation>
    </message>
    <message numerus="yes">
        <source>presets.txt の %1 行目を読み飛ばしました</source>
        <translation>
            <numerusform>presets.txt: skipped line %1</numerusform>
            <numerusform>presets.txt: skipped lines %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>velmora::ui::ResultLine</name>
    <message>
        <source>確率を計算しています…</source>
        <translation>computing the odds…</translation>
    </message>
    <message>
        <source>正確な確率は求められません</source>
        <translation>no exact odds</translation>
    </message>
</context>
<context>
    <name>velmora::ui::frmDice</name>
    <message>
        <source>振る</source>
        <translation>Roll</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>すべてのロックを解除</source>
        <translation>Unlock all</translation>
    </message>
    <message>
        <source>ダイスの式…</source>
        <translation>Notation…</translation>
    </message>
    <message>
        <source>プリセット</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>設定のダイスに戻る</source>
        <translation>Back to the table</translation>
    </message>
</context>
<context>
    <name>velmora::ui::frmHistory</name>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>書き出す…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>もう一度振る</source>
        <translation>Roll again</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>プリセットとして保存…</source>
        <translation>Save as preset…</translation>
    </message>
    <message>
        <source>履歴を書き出す</source>
        <translation>Export the history</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>履歴を書き出せませんでした。</source>
        <translation>The history could not be exported.</translation>
    </message>
</context>
<context>
    <name>velmora::ui::frmPresets</name>
    <message>
        <source>プリセット</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>プリセットを保存できませんでした。</source>
        <translation>The preset could not be saved.</translation>
    </message>
    <message>
        <source>プリセットを保存しました。</source>
        <translation>preset saved</translation>
    </message>
    <message>
        <source>同じ名前のプリセットがあります。置き換えますか？</source>
        <translation>A preset of this name exists. Replace it?</translation>
    </message>
    <message>
        <source>プリセットの名前を変えられませんでした。</source>
        <translation>The preset could not be renamed.</translation>
    </message>
    <message>
        <source>プリセットを削除できませんでした。</source>
        <translation>The preset could not be deleted.</translation>
    </message>
    <message>
        <source>プリセット「%1」を削除しますか？</source>
        <translation>Delete the preset &apos;%1&apos;?</translation>
    </message>
</context>
</TS>
